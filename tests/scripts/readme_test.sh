#!/usr/bin/env bash
# Shows that the README names what the project has: each test that only the superuser runs, where it tells of
# the skipped tests, and the programs that only scripts/build makes, which scripts/play leaves out.
#
#     readme_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
status=0
fault() {
    echo "$1" >&2
    status=1
}

# The name of the test around each skip for an ordinary user.
while read -r test; do
    grep -qF "\`$test\`" README.md || fault "README.md does not name $test, which only the superuser runs"
done < <(perl -ne 'if (/^TEST(?:_F)?\((\w+),\s*(\w+)\)/) { $test = "$1.$2" }
                   print "$test\n" if /GTEST_SKIP\(\) << "only the superuser/' tests/*/*.cpp)

for program in plenvik-bench plenvik-service-load; do
    grep -qF "add_executable($program" bench/CMakeLists.txt || fault "there is no program $program"
    grep -qw -- "$program" scripts/play && fault "scripts/play builds $program, which README.md says it does not"
    grep -qF "\`build/release/bin/$program\`" README.md || fault "README.md does not name $program"
done
grep -qF "After \`scripts/build\`, not after \`scripts/play\` alone," README.md ||
    fault "README.md no longer says that the benchmarks come only from scripts/build"
exit "$status"
