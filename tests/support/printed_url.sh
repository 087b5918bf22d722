# printed_url FILE PREFIX: the URL a program printed on a line "PREFIX URL"
# (the trainer's "Bench view:", the classroom's "Classroom view:") into FILE,
# waiting up to 15 s; nothing when none came.
printed_url() {
  local url
  for _ in $(seq 150); do
    url=$(sed -n "s|^$2 \\(http://[^ ]*\\)\$|\\1|p" "$1" 2>/dev/null | head -1)
    [ -n "$url" ] && { echo "$url"; return 0; }
    sleep 0.1
  done
  return 1
}
