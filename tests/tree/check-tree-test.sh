#!/usr/bin/env bash
# scripts/check-tree on small trees of its own: a tidy tree passes; a kit file that includes a feature, a
# feature that includes a tab root, a platform file that includes the kit, a feature that spells a colour in
# numbers and a file that is not formatted each fail, named by file and line.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

tidy_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"/{src/platform/ui,src/kit,src/tasks,src/circles,src/app,tests,bench,sandbox,tools}
  cp "$root/.clang-format" "$work/tree/"
  printf '#include "platform/ui/View.h"\n' >"$work/tree/src/kit/Widget.h"
  printf '#include "kit/Widget.h"\n' >"$work/tree/src/circles/Feed.h"
  printf '#include "tasks/HomeNewVc.h"\n' >"$work/tree/src/app/Tabs.cpp"
}

expect() { # expect STATUS PATTERN CASE
  local output status
  output=$("$root/scripts/check-tree" "$work/tree" 2>&1)
  status=$?
  if [ "$status" -ne "$1" ] || ! grep -qE "$2" <<<"$output"; then
    echo "FAILED: $3: status $status, output: $output"
    failures=$((failures + 1))
  fi
}

tidy_tree
expect 0 '' "a tidy tree"

tidy_tree
printf '#include "platform/ui/View.h"\n#include "tasks/TaskItemCell.h"\n' >"$work/tree/src/kit/Widget.h"
expect 1 '^src/kit/Widget.h:2: includes "tasks/TaskItemCell.h", a layer above its own' "kit includes a feature"

tidy_tree
printf '#include "tasks/HomeNewVc.h"\n' >"$work/tree/src/circles/Feed.h"
expect 1 '^src/circles/Feed.h:1: includes a tab root' "a feature includes a tab root"

tidy_tree
printf '#include "kit/Widget.h"\n' >"$work/tree/src/platform/ui/Label.h"
expect 1 '^src/platform/ui/Label.h:1: includes "kit/Widget.h"' "platform includes the kit"

tidy_tree
printf 'auto tint = QColor(48, 193, 220);\n' >"$work/tree/src/tasks/Cell.cpp"
expect 1 '^src/tasks/Cell.cpp:1: spells a colour in numbers' "a feature spells a colour"

tidy_tree
printf 'auto tint = QColor(48, 193, 220);\n' >"$work/tree/src/kit/Palette.h"
expect 0 '' "the palette spells its colours"

if command -v clang-format >/dev/null; then
  tidy_tree
  printf 'int  main( ){return 0;}\n' >"$work/tree/tools/untidy.cpp"
  expect 1 '^tools/untidy.cpp: is not clang-formatted' "an unformatted file"
fi

[ "$failures" -eq 0 ] && echo "check-tree: every case as expected"
exit "$failures"
