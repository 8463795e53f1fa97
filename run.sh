#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the client, which
# starts the demo Cluster from build/DemoServer/. Without a display the client
# runs under a virtual one (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${JOBS:-$(nproc)}" --target oslan_client oslan_demoserver
# The client has no account of its own and ends at the first login without a
# users file: a fresh build gets the demo's three accounts.
bash scripts/demo_users.sh build/users.dat

cd build
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "./Oslan Client" "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24" "./Oslan Client" "$@"
