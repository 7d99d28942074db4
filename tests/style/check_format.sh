#!/bin/sh
# Fails on every C or C++ file under the code's folders that clang-format
# would change, naming the file and the lines.
set -eu
clang_format=$1
cd "$2"
find app components platform tests bench tools examples -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' -o -name '*.c' \) -print0 |
    sort -z | xargs -0 "$clang_format" --dry-run -Werror
