#!/usr/bin/env bash
# Checks the shape of the source tree, and names what breaks it:
#   - every file of one backend (src/platform/qt, src/platform/win32) has its twin at the same
#     place in the other, or docs/ARCHITECTURE.md names it as that backend's own (`qt/x11.cpp`);
#   - no C++ file is longer than 600 lines;
#   - no header includes itself again, directly or around a circle of further headers;
#   - nothing implements Form but the form core.
# Includes in quotes are looked up beside the file, under src/ and under the test folder of the
# file's kind; others (the system's, the libraries') are not followed.
set -uo pipefail
cd "$(dirname "$0")/.."
failed=0
max_lines=600

# --- twins ------------------------------------------------------------------------------------
own=$(grep -oE '`(qt|win32)/[^`]+`' docs/ARCHITECTURE.md | tr -d '`' | sort -u)
lonely=()
for backend in qt win32; do
    other=win32
    [ "$backend" = win32 ] && other=qt
    while IFS= read -r file; do
        rel=${file#src/platform/$backend/}
        [ -e "src/platform/$other/$rel" ] && continue
        grep -qxF "$backend/$rel" <<<"$own" && continue
        lonely+=("$file")
    done < <(git ls-files "src/platform/$backend")
done
if [ ${#lonely[@]} -gt 0 ]; then
    echo "Backend files without a twin in the other backend, and not named in docs/ARCHITECTURE.md"
    echo "as that backend's own (as \`qt/name.cpp\`):"
    printf '  %s\n' "${lonely[@]}"
    failed=1
fi

# --- length -----------------------------------------------------------------------------------
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
long=$(for f in "${sources[@]}"; do
    n=$(wc -l <"$f")
    [ "$n" -gt "$max_lines" ] && echo "  $f: $n lines"
done)
if [ -n "$long" ]; then
    echo "Files longer than $max_lines lines (split them where their parts meet):"
    echo "$long"
    failed=1
fi

# --- include circles --------------------------------------------------------------------------
# The edges "header included-header", one per line, for the includes that resolve to a file here.
mapfile -t headers < <(git ls-files '*.h')
edges=$(for f in "${headers[@]}"; do
    dir=$(dirname "$f")
    top=${f%%/*}
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f" | while IFS= read -r inc; do
        for base in "$dir" src "$top" "$top/fake"; do
            if [ -f "$base/$inc" ]; then
                echo "$f $(realpath -m --relative-to=. "$base/$inc")"
                break
            fi
        done
    done
done | sort -u)
circle=$(awk '
    { next_of[$1] = next_of[$1] " " $2; nodes[$1] = 1; nodes[$2] = 1 }
    function visit(n,    list, count, i, m, k, path) {
        state[n] = 1
        stack[++depth] = n
        count = split(next_of[n], list, " ")
        for (i = 1; i <= count; i++) {
            m = list[i]
            if (state[m] == 1) {
                path = m
                for (k = depth; k >= 1 && stack[k] != m; k--) path = stack[k] " -> " path
                print m " -> " path
                found = 1
                continue
            }
            if (state[m] == 0) visit(m)
        }
        depth--
        state[n] = 2
    }
    END { for (n in nodes) if (state[n] == 0) visit(n) }
' <<<"$edges" | sort -u)
if [ -n "$circle" ]; then
    echo "Include circles:"
    sed 's/^/  /' <<<"$circle"
    failed=1
fi

# --- one form ---------------------------------------------------------------------------------
# Form (platform/form.h) has one implementation, the form core above the backends; a backend,
# the tests' fake among them, fills the form core's native hooks (forms/native_form.h).
forms=$(git grep -nE '(:|,)[[:space:]]*(public|private|protected)?[[:space:]]*(orvak::)?Form[[:space:]]*(\{|,|$)' \
    -- '*.h' '*.cpp' ':!src/forms/form_core.h')
if [ -n "$forms" ]; then
    echo "Classes that implement Form besides the form core (src/forms/form_core.h): a backend"
    echo "fills forms::NativeForm instead:"
    sed 's/^/  /' <<<"$forms"
    failed=1
fi

if [ "$failed" -eq 0 ]; then
    echo "every backend file has its twin or is named as its backend's own; no file over" \
        "$max_lines lines; no include circle; one implementation of Form"
fi
exit "$failed"
