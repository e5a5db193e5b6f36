#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, headless.
#   scripts/test.sh             GCC build
#   scripts/test.sh --sanitize  clang build with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"

if [ "${1:-}" = "--sanitize" ]; then
    build="$root/build/sanitize"
    config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORL_SANITIZE=ON
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    # Dynamic TLS is not tracked: after a library with thread-local data is unloaded (Mesa's
    # and the sound libraries' plugins), LeakSanitizer's tracer would read its stale block at
    # exit and crash. The engine's own thread-local data is static TLS, still scanned.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
else
    build="$root/build/test"
    config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

cmake -S "$root" -B "$build" -G Ninja -DQUORL_WERROR=ON -DQUORL_BUILD_BENCH=ON "${config[@]}"
cmake --build "$build"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
if [ "${1:-}" != "--sanitize" ]; then
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
    exit
fi
# LeakSanitizer's own stop-the-world tracer now and then crashes at a process's exit
# ("Tracer caught signal 11", a fault of the sanitizer runtime, not a leak report). When a
# run fails and its log shows that crash, the failed tests run once more; a real failure
# fails again.
log="$build/ctest-output.log"
if ctest --test-dir "$build" --output-on-failure -j "$(nproc)" 2>&1 | tee "$log"; [ "${PIPESTATUS[0]}" -eq 0 ]; then
    exit 0
fi
if grep -q "LeakSanitizer has encountered a fatal error" "$log"; then
    echo "LeakSanitizer's tracer crashed; running the failed tests once more"
    ctest --test-dir "$build" --output-on-failure --rerun-failed
else
    exit 1
fi
