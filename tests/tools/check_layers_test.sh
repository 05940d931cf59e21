#!/usr/bin/env bash
# The include checker against a small tree of its own: the tree passes with every allowed
# spelling in it, and each forbidden include planted alone, whatever its spelling, fails it and
# is named in the report.
#   check_layers_test.sh
set -uo pipefail
CHECKER=$(cd "$(dirname "$0")/../../tools" && pwd)/check_layers.sh
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
TREE=$(cd "$WORK" && pwd -P)/tree

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A clean tree: one header a folder, and includes each folder may make, in several spellings.
clean_tree() {
    rm -rf "$TREE"
    mkdir -p "$TREE/tools"
    cp "$CHECKER" "$TREE/tools/check_layers.sh"
    local folder
    for folder in platform framework render physics game frontend tests tools; do
        mkdir -p "$TREE/$folder"
        printf '#pragma once\n' >"$TREE/$folder/Part.h"
    done
    mkdir -p "$TREE/app" "$TREE/platform/gpu" "$TREE/tests/support"
    printf 'int main() { return 0; }\n' >"$TREE/app/main.cpp"
    cat >"$TREE/platform/gpu/Backend.cpp" <<'EOF'
#include "platform/Part.h"
#include "../Part.h"
#include <vector>
#include <SDL.h>
EOF
    cat >"$TREE/framework/Part.cpp" <<'EOF'
#include "framework/Part.h"
#include "Part.h"
#include "./Part.h"
#include "../platform/Part.h"
#include <platform/Part.h>
// #include "game/Part.h" is what the engine never does.
const char* kNote = "#include \"game/Part.h\"";
EOF
    cat >"$TREE/render/Part.cpp" <<'EOF'
#include "physics/Part.h"
#include "../framework/Part.h"
EOF
    cat >"$TREE/game/Part.cpp" <<'EOF'
#include "frontend/Part.h"
#include "../render/Part.h"
#include <framework/../physics/Part.h>
EOF
    cat >"$TREE/frontend/Part.cpp" <<'EOF'
#include "game/Part.h"
EOF
    cat >"$TREE/tests/support/Main.cc" <<'EOF'
#include "game/Part.h"
#include "../../frontend/Part.h"
EOF
    cat >>"$TREE/app/main.cpp" <<'EOF'
#include "game/Part.h"
#include "../frontend/Part.h"
EOF
}

# file|include line: each breaks a rule, in its own spelling.
BAD=(
    'framework/Bad.cpp|#include "game/Part.h"'
    'framework/Bad.cpp|#include "../game/Part.h"'
    'framework/Bad.cpp|#include <game/Part.h>'
    'framework/Bad.cpp|#include "./game/Part.h"'
    'framework/Bad.cpp|#include <./game/Part.h>'
    'framework/Bad.cpp|#include "framework/../game/Part.h"'
    'framework/Bad.cpp|#include "game//Part.h"'
    'framework/Bad.cpp|#include"game/Part.h"'
    'framework/Bad.h|  #  include  <frontend/Part.h>'
    'framework/Bad.hpp|#include_next "../frontend/Part.h"'
    'framework/Bad.cpp|#include "@TREE@/game/Part.h"'
    'framework/Bad.cpp|#include "../../tree/game/Part.h"'
    'platform/gpu/Bad.cpp|#include "../../framework/Part.h"'
    'platform/Bad.c|#include <render/Part.h>'
    'physics/Bad.cpp|#include "../render/Part.h"'
    'render/Bad.cpp|#include "../game/Part.h"'
    'game/Bad.cpp|#include "../app/main.cpp"'
    'frontend/Bad.cc|#include <app/main.cpp>'
    'tests/support/Bad.cc|#include "../../app/main.cpp"'
    'tools/Bad.cpp|#include "./app/main.cpp"'
)

# The clean tree passes.
clean_tree
out=$(bash "$TREE/tools/check_layers.sh" 2>&1)
[ $? -eq 0 ] || fail "the clean tree fails: $out"

[ ${#BAD[@]} -gt 0 ] || fail "no planted includes"
for case in "${BAD[@]}"; do
    file=${case%%|*}
    line=${case#*|}
    line=${line//@TREE@/$TREE}
    clean_tree
    mkdir -p "$TREE/$(dirname "$file")"
    printf '%s\n' "$line" >"$TREE/$file"
    out=$(bash "$TREE/tools/check_layers.sh" 2>&1)
    if [ $? -eq 0 ]; then
        fail "$file: $line passes"
    elif ! grep -qF "$file:1: $line" <<<"$out"; then
        fail "$file: $line is not named: $out"
    fi
done

if [ $failures -ne 0 ]; then
    echo "check_layers self-test: $failures of $((${#BAD[@]} + 1)) cases failed" >&2
    exit 1
fi
echo "check_layers self-test: ok (a clean tree and ${#BAD[@]} planted includes)"
