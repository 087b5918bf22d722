# unpaced_data ROOT WORK: WORK/Data as the shipped data of ROOT, but with a
# video configuration that does not pace the camera (the frame rate is then
# what the CPU gives). Sourced by the benchmark scripts.
unpaced_data() {
    mkdir "$2/Data"
    for entry in "$1"/Data/*; do
        [ "$(basename "$entry")" = _WDM_camera ] || ln -s "$entry" "$2/Data/"
    done
    mkdir "$2/Data/_WDM_camera"
    sed 's|<paced>1</paced>|<paced>0</paced>|' "$1/Data/_WDM_camera/WDM_camera_flipV_WebcamPro9000.xml" \
        > "$2/Data/_WDM_camera/WDM_camera_flipV_WebcamPro9000.xml"
}

# pinned CORE: the command prefix that runs on CORE ("0,1"), none for "all".
pinned() {
    [ "$1" = all ] || echo "taskset -c $1"
}
