#!/usr/bin/env bash
# scripts/skipped-tests names each skipped test of a ctest log, a failed one beside it, with its reason.
#
#     skipped_tests_test.sh SCRIPT
set -euo pipefail
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/Testing/Temporary"
cat >"$build/Testing/Temporary/LastTest.log" <<'LOG'
Start testing: Jan 03 03:00 UTC
----------------------------------------------------------
1/3 Testing: Board.Fails
1/3 Test: Board.Fails
Command: "/build/tests/leaderboard-tests" "--gtest_filter=Board.Fails"
Output:
----------------------------------------------------------
/src/board_test.cpp:10: Failure
Value of: false
<end of output>
Test time =   0.01 sec
----------------------------------------------------------
Test Failed.
2/3 Testing: KilledService.SaysThatTheDiskIsFull
2/3 Test: KilledService.SaysThatTheDiskIsFull
Command: "/build/tests/leaderboard-tests" "--gtest_filter=KilledService.SaysThatTheDiskIsFull"
Output:
----------------------------------------------------------
/src/program_test.cpp:317: Skipped
a small disk at /tmp/plenvik-x/served needs a mount namespace: Operation not permitted
[  SKIPPED ] KilledService.SaysThatTheDiskIsFull (3 ms)
<end of output>
Test time =   0.01 sec
----------------------------------------------------------
Test Passed.
3/3 Testing: Key File.Passes
3/3 Test: Key File.Passes
Output:
----------------------------------------------------------
<end of output>
Test Passed.
LOG
expected="   Skipped KilledService.SaysThatTheDiskIsFull: a small disk at /tmp/plenvik-x/served needs a mount namespace: Operation not permitted"
got=$("$1" "$build")
if [[ $got != "$expected" ]]; then
    printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$got" >&2
    exit 1
fi
