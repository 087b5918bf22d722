#!/usr/bin/env bash
# Speaks the twelve voice cues with Open JTalk and the nitech HTS voice and
# writes them, resampled to 16 kHz mono 16-bit, to Data/Sound/ under the names
# the voice module opens.
#
#   tools/make-voices/make-voices.sh          regenerate Data/Sound/*.wav
#   tools/make-voices/make-voices.sh --check  regenerate into a scratch folder
#                                             and compare with Data/Sound/
#
# Maintainer tool: the WAV files are committed, so builds and CI never run it.
# Needs open-jtalk, open-jtalk-mecab-naist-jdic, sox and the voice
# hts-voice-nitech-jp-atr503-m001, which Debian keeps in contrib. As root:
#   sed -i 's/^Components: main$/Components: main contrib/' /etc/apt/sources.list.d/debian.sources
#   apt-get update
#   apt-get install --no-install-recommends open-jtalk open-jtalk-mecab-naist-jdic hts-voice-nitech-jp-atr503-m001 sox
# Both Open JTalk and sox (in repeatable mode) give the same bytes on every run.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
dictionary=/var/lib/mecab/dic/open-jtalk/naist-jdic
voice=/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice

mode=write
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

for tool in open_jtalk sox; do
  command -v "$tool" >/dev/null || { echo "make-voices: $tool is not installed (see the header of $0)" >&2; exit 1; }
done
for file in "$dictionary/sys.dic" "$voice"; do
  [ -e "$file" ] || { echo "make-voices: $file is missing (see the header of $0)" >&2; exit 1; }
done

# File name (cue order 0-11) and the sentence spoken. The names keep their
# kana readings, "~" and full-width commas; the sentences are written so that
# Open JTalk's dictionary reads them right (光 as コウ in 参照光, 露光量, 値 as
# アタイ), and cue 3's "~" stands for "置いて、", as its meaning says.
cues=(
  "これからデニシュークホログラムの光学系を構築していきます.wav"
  "これからデニシュークホログラムの光学系を構築していきます"
  "これからフレネルホログラムの光学系を構築していきます.wav"
  "これからフレネルホログラムの光学系を構築していきます"
  "これからトランスファホログラムの光学系を構築していきます.wav"
  "これからトランスファホログラムの光学系を構築していきます"
  "レーザー発振きのマーカーを~光学素子を並べていってください.wav"
  "レーザー発振器のマーカーを置いて、光学素子を並べていってください"
  "レーザー発振器からの光に注意しながら，光学素子を並べていってください.wav"
  "レーザー発振器からの光に注意しながら、光学素子を並べていってください"
  "対物レンズにレーザーこうを入しゃさせて光をひろげてください.wav"
  "対物レンズにレーザー光を入射させて光を広げてください"
  "発散した光の先に，記録材料をせっちしてください.wav"
  "発散した光の先に、記録材料を設置してください"
  "記録材料に，なるべく近づけた場所に撮影対象をせっちしてください.wav"
  "記録材料に、なるべく近づけた場所に撮影対象を設置してください"
  "光が，ホログラム全体に照明されていません.wav"
  "光が、ホログラム全体に照明されていません"
  "ホログラムに照明する光に傾きを持たせてください.wav"
  "ホログラムに照明する光に傾きを持たせてください"
  "撮影対象をホログラムに近づけて，参照こうと物体こうのこうろさを小さくしてください.wav"
  "撮影対象をホログラムに近づけて、参照光と物体光の光路差を小さくしてください"
  "ホログラムに照明される光強度を測定した後，露光量が感光材料に最適な値になるよう，露光時間を設定して撮影してください.wav"
  "ホログラムに照明される光の強度を測定した後、露光りょうが感光材料に最適なあたいになるよう、露光時間を設定して撮影してください"
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/out"

for ((i = 0; i < ${#cues[@]}; i += 2)); do
  name=${cues[i]}
  sentence=${cues[i + 1]}
  printf '%s\n' "$sentence" | open_jtalk -x "$dictionary" -m "$voice" -ow "$scratch/speech.wav"
  sox -R "$scratch/speech.wav" -r 16000 -c 1 -b 16 "$scratch/out/$name"
done

if [ "$mode" = check ]; then
  status=0
  for ((i = 0; i < ${#cues[@]}; i += 2)); do
    name=${cues[i]}
    if ! cmp -s "$scratch/out/$name" "$root/Data/Sound/$name"; then
      echo "make-voices: Data/Sound/$name differs from a fresh run" >&2
      status=1
    fi
  done
  [ $status -eq 0 ] && echo "make-voices: all $(( ${#cues[@]} / 2 )) files match"
  exit $status
fi

mkdir -p "$root/Data/Sound"
for ((i = 0; i < ${#cues[@]}; i += 2)); do
  mv "$scratch/out/${cues[i]}" "$root/Data/Sound/${cues[i]}"
done
echo "make-voices: wrote $(( ${#cues[@]} / 2 )) files to Data/Sound/"
