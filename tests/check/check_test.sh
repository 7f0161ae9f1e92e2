#!/usr/bin/env bash
# scripts/check against a small tree that plants each way round its rules: every planted
# fault must be named, and the well-formed files beside them must not be.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
put() {  # path, content
  mkdir -p "$tree/$(dirname "$1")"
  printf '%s\n' "$2" >"$tree/$1"
}

put CMakeLists.txt 'find_package(Foo)
if(Foo_FOUND)
endif()
pkg_check_modules(BAR IMPORTED_TARGET bar)
add_subdirectory(tests)'
put tests/CMakeLists.txt 'foreach(area built)
  add_subdirectory(${area})
endforeach()'
put tests/built/CMakeLists.txt 'add_executable(built_tests good_test.cpp)'
put tests/built/good_test.cpp '#include "rules/Rules.h"'
put tests/built/unlisted_test.cpp ''
put tests/orphan/CMakeLists.txt 'add_executable(orphan_tests orphan_test.cpp)'
put tests/orphan/orphan_test.cpp ''

put Classes/rules/Rules.h '#pragma once'
put Classes/rules/Macro.cpp '#define HEADER "model/Save.h"
#include HEADER'
put Classes/rules/Climb.cpp '#include "rules/../model/Save.h"'
put Classes/model/Save.h '#pragma once'
put Classes/model/Good.cpp '#include "rules/Rules.h"
#include <rapidjson/document.h>
#include <string>'
put Classes/model/Up.cpp '#include "../MainScreen.h"'
put Classes/model/Sdl.cpp '#include <SDL.h>'
put Classes/model/Curl.cpp '#  include   <curl/curl.h>'
put Classes/app/AppDelegate.h '#pragma once'
put Classes/MainScreen.h '#pragma once'
put Classes/MainScreen.cpp '#include "app/AppDelegate.h"'
put Classes/ui/Thing.hxx '#pragma once'
put Classes/ui/Thing.inl '/* read as any header */ #include "app/AppDelegate.h"'
put Classes/ui/Other.cc 'int x;'
put engine/core/Run.cpp 'auto run = &std::system;'
put engine/core/Up.cpp '#include "engine/nodes/Sprite.h"'
put engine/nodes/Sprite.h '#pragma once'
put engine/core/Said.cpp '// system("no") in a comment
const char* s = "popen(";'
put engine/core/Pic.cpp '#include <SDL2/SDL.h>'
put engine/nodes/Pic.cpp '#include <SDL.h>'
put engine/core/Raw.cpp 'auto page = R"html(
#include "model/Save.h"
<p onclick="system(1)">
)html";
int n = 1'"'"'000; system("after the separator");'
put host/Start.cpp 'void go() { execl("/bin/true", "true", nullptr); }'
put plugins/Spawn.cpp 'int r = ::posix_spawnp(nullptr, "x", nullptr, nullptr, nullptr, nullptr);'

out=$("$check" --root "$tree" --skip format || true)
printf '%s\n' "$out"
fail=0
expect() {
  if ! grep -qF -- "$1" <<<"$out"; then
    echo "MISSED: $1"
    fail=1
  fi
}
refuse() {
  if grep -qF -- "$1" <<<"$out"; then
    echo "WRONGLY NAMED: $1"
    fail=1
  fi
}
expect 'CMakeLists.txt:1: find_package(Foo)'
expect 'CMakeLists.txt:2: if(Foo_FOUND)'
expect 'CMakeLists.txt:4: pkg_check_modules('
expect 'tests/orphan/orphan_test.cpp: listed in tests/orphan/CMakeLists.txt, which the build never adds'
expect 'tests/orphan/CMakeLists.txt: no add_subdirectory'
expect 'tests/built/unlisted_test.cpp: not built'
expect 'Classes/rules/Macro.cpp:2: #include HEADER'
expect 'Classes/rules/Climb.cpp:1: #include "rules/../model/Save.h"'
expect 'Classes/model/Up.cpp:1: #include "../MainScreen.h"'
expect 'Classes/model/Sdl.cpp:1: #include <SDL.h>'
expect 'Classes/model/Curl.cpp:1: #include <curl/curl.h>'
expect 'Classes/MainScreen.cpp:1: #include "app/AppDelegate.h"'
expect 'Classes/ui/Thing.inl:1: #include "app/AppDelegate.h"'
expect 'Classes/ui/Thing.hxx: headers end in .h'
expect 'Classes/ui/Thing.inl: headers end in .h'
expect 'Classes/ui/Other.cc: sources end in .cpp'
expect 'engine/core/Run.cpp:1:'
expect 'engine/core/Up.cpp:1: #include "engine/nodes/Sprite.h"'
expect 'host/Start.cpp:1:'
expect 'plugins/Spawn.cpp:1:'
expect 'engine/core/Pic.cpp:1: #include <SDL2/SDL.h>'
expect 'engine/core/Raw.cpp:5:'
refuse 'engine/core/Raw.cpp:2'
refuse 'engine/core/Raw.cpp:3'
refuse 'engine/nodes/Pic.cpp'
refuse 'Good.cpp'
refuse 'good_test.cpp'
refuse 'Said.cpp'
grep -q '^check: .* [1-9][0-9]* failed$' <<<"$out" || { echo "check passed a broken tree"; fail=1; }
exit $fail
