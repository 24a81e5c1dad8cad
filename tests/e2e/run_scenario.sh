#!/bin/sh
# Runs one end-to-end scenario in a D-Bus session of its own. The accessibility bus puts its socket
# in the runtime folder (or in ~/.cache without one), so every run gets a private folder: runs that
# happen at the same time would otherwise take each other's accessibility bus.
set -e
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
XDG_RUNTIME_DIR="$runtime" dbus-run-session -- /usr/bin/python3 "$@"
