# sized_data ROOT DIR W H PACED: DIR/Data as the shipped data of ROOT, with a
# video configuration of frames W x H (the shipped size when W is empty),
# paced (1) or as fast as the CPU gives (0). Sourced by the benchmark scripts.
sized_data() {
    mkdir -p "$2/Data/_WDM_camera"
    for entry in "$1"/Data/*; do
        [ "$(basename "$entry")" = _WDM_camera ] || ln -s "$entry" "$2/Data/"
    done
    config=_WDM_camera/WDM_camera_flipV_WebcamPro9000.xml
    if [ -n "$3" ]; then
        sed -e "s|<width>[0-9]*</width>|<width>$3</width>|" -e "s|<height>[0-9]*</height>|<height>$4</height>|" \
            -e "s|<paced>[01]</paced>|<paced>$5</paced>|" "$1/Data/$config" > "$2/Data/$config"
    else
        sed "s|<paced>[01]</paced>|<paced>$5</paced>|" "$1/Data/$config" > "$2/Data/$config"
    fi
}

# unpaced_data ROOT WORK: WORK/Data at the shipped size, not paced.
unpaced_data() {
    sized_data "$1" "$2" "" "" 0
}

# pinned CORE: the command prefix that runs on CORE ("0,1"), none for "all".
pinned() {
    [ "$1" = all ] || echo "taskset -c $1"
}
