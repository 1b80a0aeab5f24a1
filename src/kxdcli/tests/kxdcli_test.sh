#!/usr/bin/env bash
# Runs the command-line program as a user would, without a display, and checks exit codes, messages
# and written images. Arguments: the program, the folder of the test projects, and "short" to run
# only the first cases.
set -u
program=$(realpath "$1")
data=$(realpath "$2")
short=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
unset DISPLAY
failed=0

# expect CODE TEXT FILE -- ARGS...: the exit code, a text the output must hold, a file that must exist
# afterwards ("-" for none).
expect() {
    local code=$1 text=$2 file=$3
    shift 4
    "$program" "$@" > run.log 2>&1
    local got=$?
    local problem=""
    [ "$got" -eq "$code" ] || problem="exit code $got, not $code"
    grep -qF -- "$text" run.log || problem="$problem; no \"$text\" in the output"
    if [ "$file" != "-" ]; then
        [ -s "$file" ] || problem="$problem; $file not written"
        [ "$(head -c 2 "$file" 2>/dev/null)" = "BM" ] || problem="$problem; $file is no bitmap"
    fi
    if [ -n "$problem" ]; then
        echo "FAILED: $* -- $problem"
        tail -5 run.log
        failed=$((failed + 1))
    else
        echo "passed: $*"
    fi
}

# pixel FILE X Y: "R G B" of a 24-bit bitmap's pixel, rows counted from the top.
pixel() {
    local offset width height stride
    read -r offset < <(od -An -t u4 -j 10 -N 4 "$1")
    read -r width height < <(od -An -t d4 -j 18 -N 8 "$1")
    stride=$(((width * 3 + 3) / 4 * 4))
    od -An -t u1 -j $((offset + (height - 1 - $3) * stride + $2 * 3)) -N 3 "$1" | awk '{print $3, $2, $1}'
}

# check FILE X Y "R G B": a pixel of a written image.
check() {
    local got
    got=$(pixel "$1" "$2" "$3")
    if [ "$got" = "$4" ]; then
        echo "passed: pixel ($2, $3) of $1 is $4"
    else
        echo "FAILED: pixel ($2, $3) of $1 is $got, not $4"
        failed=$((failed + 1))
    fi
}

expect 0 "Starting render..." out.bmp -- -r -p "$data/scene.kxd" -f 12 -o out.bmp
# Camera, plane under its default shader and a sunlight with its disc in view, on one thread.
expect 0 "Starting render..." sun.bmp -- -r -p "$data/sun_plane.kxd" -o sun.bmp
check sun.bmp 16 16 "84 84 84"
check sun.bmp 15 6 "255 255 255"
expect 1 "An error occurred while trying to start command line render!" - -- -r -p "$data/no_render.kxd" -o none.bmp
[ "$short" = short ] && exit $((failed > 0))
# The frame goes into a name that asks for it.
expect 0 "Starting render..." frame0012.bmp -- -r -p "$data/scene.kxd" -f 12 -o frame%04d.bmp
# Relative to the working folder, not to the project's.
mkdir -p nested && expect 0 "Output filename (-o) = nested/sub.bmp" nested/sub.bmp -- -p "$data/scene.kxd" -r -o nested/sub.bmp
expect 1 "Unable to open the project file" - -- -r -p "$data/missing.kxd" -o none.bmp
expect 1 "Unable to open the project file" - -- -exit -p "$work/missing.kxd"
# No usable camera: an error and a non-zero exit instead of waiting for ever.
expect 1 "specified camera does not exist" - -- -r -p "$data/no_camera.kxd" -o none.bmp
expect 1 "The command line render did not complete." - -- -r -p "$data/scene.kxd" -o "$work/no/such/folder/out.bmp"
expect 1 "-exit specified and nothing to do! Exiting now." - -- -exit -p "$data/scene.kxd"
# Without a project the start-up project renders, and reading it finds every class it names.
expect 0 "Starting render..." default.bmp -- -r -o default.bmp
if grep -q "Unrecognised class" run.log; then
    echo "FAILED: the default project names classes that do not exist"
    failed=$((failed + 1))
fi
[ ! -e none.bmp ] || { echo "FAILED: an image was written for a render that must not start"; failed=$((failed + 1)); }
exit $((failed > 0))
