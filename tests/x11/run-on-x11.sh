#!/bin/sh
# Runs one test suite on the X11 platform, as users run the program: in a
# virtual X server of its own, without a window manager. xvfb-run -a picks a
# free display (and tries the next one when another run took it first), so
# suites may run side by side (ctest -j).
#
# Exit code 77 tells CTest that the run was skipped: without xvfb-run there
# is no X server to run on.
suite=${1##*/}
for tool in xvfb-run xauth Xvfb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: the X11 run of $suite needs $tool, which is not installed (scripts/deps.sh installs xvfb and xauth)"
    exit 77
  fi
done
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
