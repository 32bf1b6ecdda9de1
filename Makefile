# SPDX-License-Identifier: GPL-3.0-or-later
# make run   - install what the program needs, build it alone, start valkalk in its own folder
# make test  - install what is missing, build, run every test (also under ASan/UBSan,
#              and the Windows tree's under Wine)
# make windows - the cross tools, and the Windows tree in build-windows
# make dist  - the installation medium in build/medium
# make bench - the benchmarks
# make fuzz  - the fuzzers for FUZZ_SECONDS each; make soak - a long random run
# make lint  - formatting, clang-tidy and shellcheck, as CI checks them
BUILD      ?= build
ASAN_BUILD ?= build-asan
RUN_DIR    ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/valkalk
CMAKE_ARGS ?=
# The tests' builds treat warnings as errors, as CI does: the same flags in
# both, so that CI compiles nothing the developer's own builds left in the
# compiler cache. make run's build of the program alone keeps them warnings.
TEST_CMAKE_ARGS = -DVALKALK_WERROR=ON $(CMAKE_ARGS)
# Every build goes through ccache (scripts/deps.sh installs it). Paths
# below this folder are hashed as relative ones, and the build folder's
# own place is not hashed, so that a clone in another folder finds what
# this one's builds left in the cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# Tests that wait on a display or a process leave the cores idle: run more
# at once than there are cores.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) + 4 )))

.PHONY: all deps deps-run deps-windows windows test-windows build program run dist test test-plain test-asan test-fuzz fuzz fuzz-build soak bench bench-build lint lint-check clean

all: build

deps:
	@./scripts/deps.sh

deps-run:
	@./scripts/deps.sh run

deps-windows:
	@./scripts/deps.sh windows

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALKALK_BENCH=ON $(TEST_CMAKE_ARGS)

# Everything, the tests and the benchmarks included (a build made by make
# run alone had them off).
build: deps $(BUILD)/build.ninja
	@grep -q '^VALKALK_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt && grep -q '^VALKALK_BENCH:BOOL=ON' $(BUILD)/CMakeCache.txt && \
	  grep -q '^VALKALK_WERROR:BOOL=ON' $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -DVALKALK_TESTS=ON -DVALKALK_BENCH=ON $(TEST_CMAKE_ARGS)
	cmake --build $(BUILD)

# The program and its two libraries, nothing else: what make run starts.
program: deps-run
	@[ -f $(BUILD)/build.ninja ] || \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALKALK_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD) --target valkalk

run: program
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}$${QT_QPA_PLATFORM:-}" ]; then \
	  echo "make run: no display found (DISPLAY is not set); run it under Xvfb: xvfb-run -a make run"; exit 1; fi
	VALKALK_DATA="$(RUN_DIR)" VALKALK_SEED="$(CURDIR)/dist" VALKALK_PROGRAM="$(CURDIR)/$(BUILD)/valkalk" \
	  ./data/valkalk-start

# The installation medium: the files of the copy list and the installer.
dist: build
	cmake --build $(BUILD) --target dist
	@echo "Installation medium: $(CURDIR)/$(BUILD)/medium (start ./install there)"

test: test-plain test-asan test-fuzz test-windows

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVALKALK_SANITIZE=ON $(TEST_CMAKE_ARGS)

# Under the sanitizers everything runs again but the two checks that look
# at no memory of ours: which connections the programs try (no_network,
# already run above, which would trace every suite once more) and the
# package's files (desktop_install); and the ten-million-record journal,
# which limits the address space far below what the sanitizer reserves.
test-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(TEST_JOBS) -E '^(no_network|desktop_install|core_tests\.HugeJournals\.LeseAlle.*)$$'

# libFuzzer targets: a short run in make test, a long one in make fuzz.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
$(FUZZ_BUILD)/build.ninja:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALKALK_FUZZ=ON \
	  -DVALKALK_GUI=OFF -DVALKALK_TESTS=OFF $(TEST_CMAKE_ARGS)

fuzz-build: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD)

define run_fuzzers
	@for t in numbers loaders; do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "fuzz_$$t for $(1) s"; \
	  if ! $(FUZZ_BUILD)/fuzz_$$t -max_total_time=$(1) -max_len=4096 -artifact_prefix=$(FUZZ_BUILD)/crash-$$t- \
	      $(FUZZ_BUILD)/corpus/$$t tests/fuzz/corpus/$$t > $(FUZZ_BUILD)/fuzz_$$t.log 2>&1; then \
	    tail -n 40 $(FUZZ_BUILD)/fuzz_$$t.log; exit 1; fi; \
	  tail -n 1 $(FUZZ_BUILD)/fuzz_$$t.log; \
	done
endef

test-fuzz: fuzz-build
	$(call run_fuzzers,10)

fuzz: fuzz-build
	$(call run_fuzzers,$(FUZZ_SECONDS))

# A night's random run: a million actions for each of three seeds.
soak: build
	cd $(BUILD) && VALKALK_RANDOM_ACTIONS=1000000 ./tests/core_tests --gtest_filter='*RandomRuns.*'

# The benchmarks are part of the plain build, so that no change can break
# them unseen; this names them alone.
bench-build: build

# The last: launch to a mapped window, against SpeedCrunch, on an Xvfb of its own.
bench: bench-build
	cd $(BUILD) && ./bench/valkalk_bench && ./bench/valkalk_gui_bench
	@work=$$(mktemp -d) && mkdir "$$work/folder" "$$work/home" && chmod 700 "$$work/home" && \
	  HOME="$$work/home" XDG_RUNTIME_DIR="$$work/home" xvfb-run -a -s "-screen 0 1024x768x24" \
	    $(BUILD)/bench/map_timer 20 "$$work/folder" "$(CURDIR)/$(BUILD)/valkalk" -- speedcrunch; \
	  status=$$?; rm -rf "$$work"; exit $$status

# The Windows tree, cross-built with mingw-w64: the core with its Win32 file
# layer, and its tests (README, "Windows"). GoogleTest has no mingw package: it is built
# from Debian's sources (package googletest) into a prefix of the tree.
WIN_BUILD     ?= build-windows
WIN_TOOLCHAIN  = $(CURDIR)/cmake/mingw-w64-x86_64.cmake
WIN_GTEST      = $(WIN_BUILD)/googletest
WIN_CMAKE_ARGS ?=

$(WIN_GTEST)/lib/libgtest.a: | deps-windows
	cmake -S /usr/src/googletest -B $(WIN_BUILD)/googletest-build -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(WIN_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX=$(CURDIR)/$(WIN_GTEST) \
	  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
	cmake --build $(WIN_BUILD)/googletest-build --target install

$(WIN_BUILD)/build.ninja: | $(WIN_GTEST)/lib/libgtest.a
	cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(WIN_TOOLCHAIN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVALKALK_WERROR=ON $(WIN_CMAKE_ARGS)

windows: deps-windows $(WIN_BUILD)/build.ninja
	cmake --build $(WIN_BUILD)

# Each suite one Wine process, on the tree's own prefix and X server.
test-windows: windows
	./tests/windows/wine_run.sh $(WIN_BUILD)

# The sources as .clang-format lays them out, the program's code as
# .clang-tidy wants it (compiled as the build compiles it), every shell script
# as shellcheck reads it.
lint: build
	@$(MAKE) --no-print-directory lint-check

# The same checks on the tree as last built (CI runs them beside the tests).
lint-check:
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
	git ls-files -z | xargs -0 grep -lZ '^#!/bin/\(ba\)\?sh' | xargs -0 shellcheck -x
	run-clang-tidy -quiet -j $$(nproc) -extra-arg=-Wno-unknown-warning-option -p $(BUILD) '$(CURDIR)/src/' >$(BUILD)/clang-tidy.log 2>&1 || \
	  { grep -v '^[0-9]* warnings\? generated' $(BUILD)/clang-tidy.log; exit 1; }
	@echo "lint: clean"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
