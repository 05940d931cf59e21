#!/usr/bin/env bash
# The include rules between the source folders, from the bottom up:
#   platform  <  framework, render, physics (the engine; physics below render)  <  game, frontend  <  app
# A folder may include its own headers and those of the folders below it, and nothing above it;
# there is no exception. app/ holds the game's entry point, which nothing includes, the tests and
# tools neither.
#
# The root is on the include path, so one header has many spellings: "game/X.h", <game/X.h>,
# "./game/X.h", "../game/X.h" from a folder beside it, "framework/../game/X.h", an absolute path.
# Every include is resolved as the compiler may resolve it (a quoted one against the including
# file's folder and against the root, an angled one against the root), with "." and ".." folded,
# and the folder it lands in is what counts. tests/tools/check_layers_test.sh plants each spelling.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd -P)

# Prints "file:line: text" for every include of the files named that lands in one of the folders
# given as `forbidden`.
read -r -d '' RESOLVE <<'AWK'
BEGIN {
    count = split(forbidden, list, " ")
    for (i = 1; i <= count; ++i) {
        bad[list[i]] = 1
    }
}
# An absolute path with "." and ".." folded (".." at the top stays there).
function fold(path,    parts, count, i, depth, kept, folded) {
    count = split(path, parts, "/")
    depth = 0
    for (i = 1; i <= count; ++i) {
        if (parts[i] == "" || parts[i] == ".") {
            continue
        }
        if (parts[i] == "..") {
            if (depth > 0) {
                --depth
            }
            continue
        }
        kept[++depth] = parts[i]
    }
    folded = ""
    for (i = 1; i <= depth; ++i) {
        folded = folded "/" kept[i]
    }
    return folded
}
# The folder under the root that an absolute path lands in; empty outside the root and for a file
# at the root itself.
function top(path,    inside, slash) {
    path = fold(path)
    if (substr(path, 1, length(root) + 1) != root "/") {
        return ""
    }
    inside = substr(path, length(root) + 2)
    slash = index(inside, "/")
    return slash > 1 ? substr(inside, 1, slash - 1) : ""
}
FNR == 1 {
    folder = FILENAME
    if (!sub(/\/[^\/]*$/, "", folder)) {
        folder = "."
    }
}
/^[ \t]*#[ \t]*(include|include_next|import)[ \t]*[<"]/ {
    line = $0
    sub(/^[ \t]*#[ \t]*(include|include_next|import)[ \t]*/, "", line)
    quoted = substr(line, 1, 1) == "\""
    path = substr(line, 2)
    end = index(path, quoted ? "\"" : ">")
    if (end == 0) {
        next
    }
    path = substr(path, 1, end - 1)
    gsub(/\\/, "/", path)
    if (substr(path, 1, 1) == "/") {
        hit = top(path) in bad
    } else {
        hit = top(root "/" path) in bad
        if (quoted && !hit) {
            hit = top(root "/" folder "/" path) in bad
        }
    }
    if (hit) {
        print FILENAME ":" FNR ": " $0
    }
}
AWK

status=0
# Folder, then the folders it must not include.
forbid() {
    local folder=$1
    shift
    [ -d "$folder" ] || return 0
    local hits
    hits=$(find "$folder" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.inl' -o -name '*.c' \
        -o -name '*.cc' -o -name '*.cpp' \) -print0 | sort -z |
        xargs -0 -r awk -v root="$ROOT" -v forbidden="$*" "$RESOLVE")
    if [ -n "$hits" ]; then
        echo "$folder/ must not include headers of: $*"
        echo "$hits"
        status=1
    fi
}

forbid platform framework render physics game frontend app
forbid framework game frontend app
forbid render game frontend app
forbid physics render game frontend app
forbid game app
forbid frontend app
forbid tests app
forbid tools app
[ $status -eq 0 ] && echo "layers: ok"
exit $status
