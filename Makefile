# Set-up, build and test on a Debian machine. `make test` and `make demo` install what is
# missing (apt-get, as root or through sudo), configure, build and run.

BUILD ?= build
DEMO ?= $(BUILD)/demo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build needs.
PACKAGES = cmake g++ ninja-build libgtest-dev libcli11-dev qt6-base-dev librsvg2-bin fonts-dejavu-core

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build test demo bench bench-base clean fuzz-deps fuzz test-sanitize memcheck deps-windows deps-windows-test windows test-windows format

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	fi

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# ctest's lines cut to 120 columns (tools/ctest-lines); a failing test's output whole.
test: build
	@{ ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS); echo $$? > $(BUILD)/ctest-status; } | tools/ctest-lines
	@exit $$(cat $(BUILD)/ctest-status)

# The demo game and its report; beside it a campaign's story of a dozen saves for
# tarvik-report --history $(BUILD)/demo-story/SAVE.
DEMO_STORY ?= $(BUILD)/demo-story
demo: build
	rm -rf $(DEMO) $(DEMO_STORY)
	$(BUILD)/make-demo-game $(DEMO)
	$(BUILD)/make-story-game $(DEMO_STORY)
	$(BUILD)/tarvik-report --name --nation --overstr --killed $(DEMO)/SAVE/DEMO01.SAV
	@echo "A campaign of $$(ls $(DEMO_STORY)/SAVE | wc -l) saves for --history: $(DEMO_STORY)/SAVE"

# make bench: the stage benchmarks, then the whole process on the largest installation
# against cat of the files it reads and against the base build (commit BENCH_BASE, built
# once into its own folder), with --csv replacing a file and without; its peak memory;
# the campaign map with its SVG against the map alone; --changes of the largest save
# against itself beside its report; the peak memory of a run whose
# equip97.txt is 64 MiB of line ends; --history over a league's folder of 1000 saves
# against cat of the same files. Every figure is printed beside its goal, and make bench
# fails when any goal is not met. The first of BENCH_READS is the e-file.
BENCH_PACKAGES = libbenchmark-dev time
BENCH_RUNS ?= 101
BENCH_BASE ?= 2cefbb6
BENCH_BASE_BUILD = $(abspath $(BUILD))/bench-base-$(BENCH_BASE)
BENCH_GAME = $(abspath $(BUILD))/bench-game
BENCH_MISSED = $(abspath $(BUILD))/bench-goals-missed
BENCH_READS = SAVE/LARGEST.SAV equip97.txt gui97.txt equip97.eqp SCENARIO/LARGEST.CAM \
  SCENARIO/TARN_CAMPAIGN_11.txt SCENARIO/TARN_CAMPAIGN_12.txt SCENARIO/TARN_CAMPAIGN_13.txt \
  SCENARIO/TARN_CAMPAIGN_14.txt

# The build of tarvik-report of commit $(1) from the commit's own sources (git archive),
# once, into the folder $(2): $(2)/build/tarvik-report.
define build-base-report
	@if [ ! -x $(2)/build/tarvik-report ]; then \
	  echo "Building tarvik-report of commit $(1) into $(2)"; \
	  rm -rf $(2) && mkdir -p $(2)/src && \
	  git archive $(1) | tar -x -C $(2)/src && \
	  cmake -S $(2)/src -B $(2)/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DTARVIK_BUILD_TESTS=OFF -DTARVIK_BUILD_TOOLS=OFF -DTARVIK_BUILD_APP=OFF > /dev/null && \
	  cmake --build $(2)/build -j $(JOBS) --target tarvik-report > /dev/null; \
	fi
endef

bench-base: deps
	$(call build-base-report,$(BENCH_BASE),$(BENCH_BASE_BUILD))

bench:
	$(MAKE) deps PACKAGES="$(PACKAGES) $(BENCH_PACKAGES)"
	$(MAKE) bench-base
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	rm -rf $(BENCH_GAME) $(BENCH_MISSED)
	$(BUILD)/make-bench-game $(BENCH_GAME)
	$(BUILD)/tarvik-stage-bench
	$(BUILD)/tarvik-process-bench --against $(BENCH_BASE_BUILD)/build/tarvik-report \
	  $(BENCH_RUNS) $(abspath $(BUILD))/bench-report.csv \
	  $(addprefix $(BENCH_GAME)/,$(BENCH_READS)) -- \
	  $(abspath $(BUILD))/tarvik-report --name --nation --overstr --killed --ezboard \
	  || echo "the whole run" >> $(BENCH_MISSED)
	$(BUILD)/tarvik-process-bench --paired $(BENCH_RUNS) 2.5 -- \
	  $(abspath $(BUILD))/tarvik-report --campaign --svg $(abspath $(BUILD))/bench-map.svg $(BENCH_GAME)/SAVE/LARGEST.SAV -- \
	  $(abspath $(BUILD))/tarvik-report --campaign $(BENCH_GAME)/SAVE/LARGEST.SAV \
	  || echo "the campaign map's picture" >> $(BENCH_MISSED)
	$(BUILD)/tarvik-process-bench --paired $(BENCH_RUNS) 2 -- \
	  $(abspath $(BUILD))/tarvik-report --changes $(BENCH_GAME)/SAVE/LARGEST.SAV $(BENCH_GAME)/SAVE/LARGEST.SAV -- \
	  $(abspath $(BUILD))/tarvik-report $(BENCH_GAME)/SAVE/LARGEST.SAV \
	  || echo "the changes of a pair of saves" >> $(BENCH_MISSED)
	rm -rf $(BENCH_GAME)-line-ends
	$(BUILD)/make-bench-game --line-ends $(BENCH_GAME)-line-ends
	$(BUILD)/tarvik-process-bench --peak $(BENCH_GAME)-line-ends/equip97.txt -- \
	  $(abspath $(BUILD))/tarvik-report --name --nation --overstr --killed --ezboard \
	  $(BENCH_GAME)-line-ends/SAVE/LARGEST.SAV \
	  || echo "a large text file" >> $(BENCH_MISSED)
	rm -rf $(BENCH_GAME)-line-ends
	rm -rf $(BENCH_GAME)-league
	$(BUILD)/make-league-game $(BENCH_GAME)-league
	$(BUILD)/tarvik-history-bench $(BENCH_RUNS) $(BENCH_GAME)-league -- $(abspath $(BUILD))/tarvik-report \
	  || echo "the history" >> $(BENCH_MISSED)
	rm -rf $(BENCH_GAME)-league
	@uptime
	@if [ -s $(BENCH_MISSED) ]; then echo "make bench: goals not met in:"; sed 's/^/  /' $(BENCH_MISSED); exit 1; fi
	@echo "make bench: every goal met"

# make compare-outputs BASE=REV: tarvik-report of this tree against the one of commit REV
# (built once as the benchmark's base is, into build/bench-base-HASH), byte for byte on
# every mode over generated and damaged installations (tools/compare-outputs).
COMPARE_BASE = $(if $(BASE),$(shell git rev-parse --short --verify --quiet '$(BASE)^{commit}'))
COMPARE_BASE_BUILD = $(abspath $(BUILD))/bench-base-$(COMPARE_BASE)

.PHONY: compare-outputs
compare-outputs: build
	@[ -n "$(COMPARE_BASE)" ] || { echo "make compare-outputs: BASE=REV names the commit to compare with (BASE='$(BASE)')" >&2; exit 2; }
	$(call build-base-report,$(COMPARE_BASE),$(COMPARE_BASE_BUILD))
	tools/compare-outputs $(BUILD) $(COMPARE_BASE_BUILD)/build/tarvik-report

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD) $(SANITIZE_BUILD) $(MEMCHECK_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) $(DIST)

# tarvik-report linked dynamically, its own heap in place, under valgrind's memcheck on
# the demo game and the largest installation, every option and the CSV export, and
# --history over a league's folder of 40 saves read on every processor: any
# error or definitely lost block fails. memcheck sees the heap's blocks through
# valgrind's client requests.
MEMCHECK_BUILD ?= build-memcheck
MEMCHECK_PACKAGES = valgrind
MEMCHECK_GAME = $(abspath $(MEMCHECK_BUILD))/memcheck-game

memcheck:
	$(MAKE) deps PACKAGES="$(PACKAGES) $(MEMCHECK_PACKAGES)"
	@[ -f $(MEMCHECK_BUILD)/build.ninja ] || cmake -S . -B $(MEMCHECK_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTARVIK_STATIC_REPORT=OFF -DTARVIK_BUILD_TESTS=OFF -DTARVIK_BUILD_APP=OFF
	cmake --build $(MEMCHECK_BUILD) -j $(JOBS) --target tarvik-report make-demo-game make-bench-game make-league-game
	rm -rf $(MEMCHECK_GAME) $(MEMCHECK_GAME)-largest $(MEMCHECK_GAME)-league
	$(MEMCHECK_BUILD)/make-demo-game $(MEMCHECK_GAME)
	$(MEMCHECK_BUILD)/make-bench-game $(MEMCHECK_GAME)-largest
	$(MEMCHECK_BUILD)/make-league-game $(MEMCHECK_GAME)-league 40 20 300
	valgrind --error-exitcode=9 --leak-check=full --errors-for-leak-kinds=definite \
	  $(MEMCHECK_BUILD)/tarvik-report --name --nation --overstr --killed --ezboard \
	  --csv $(MEMCHECK_GAME)/report.csv $(MEMCHECK_GAME)/SAVE/DEMO01.SAV > $(MEMCHECK_GAME)/report.txt
	valgrind --error-exitcode=9 --leak-check=full --errors-for-leak-kinds=definite \
	  $(MEMCHECK_BUILD)/tarvik-report --name --nation --overstr --killed --ezboard \
	  --csv $(MEMCHECK_GAME)-largest/report.csv $(MEMCHECK_GAME)-largest/SAVE/LARGEST.SAV \
	  > $(MEMCHECK_GAME)-largest/report.txt
	valgrind --error-exitcode=9 --leak-check=full --errors-for-leak-kinds=definite \
	  $(MEMCHECK_BUILD)/tarvik-report --history --csv $(MEMCHECK_GAME)-league/history.csv \
	  $(MEMCHECK_GAME)-league/SAVE > $(MEMCHECK_GAME)-league/history.txt

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer; any
# report fails the test that met it.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS = -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all

test-sanitize: deps
	@[ -f $(SANITIZE_BUILD)/build.ninja ] || cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
	  -DTARVIK_STATIC_REPORT=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The libFuzzer fuzzers (clang-14, with ASan and UBSan), each run for FUZZ_SECONDS from
# seeds written by make-fuzz-seeds. A finding fails the target and stays in
# fuzz/findings/NAME/ (README: Fuzzing).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_PACKAGES = cmake ninja-build clang-14 libclang-rt-14-dev
FUZZ_FLAGS = -g -O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link

fuzz-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"

fuzz: fuzz-deps
	@[ -f $(FUZZ_BUILD)/build.ninja ] || cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
	  -DCMAKE_CXX_COMPILER=clang++-14 "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)" -DTARVIK_BUILD_FUZZERS=ON \
	  -DTARVIK_BUILD_TESTS=OFF -DTARVIK_BUILD_CLI=OFF -DTARVIK_BUILD_TOOLS=OFF -DTARVIK_BUILD_APP=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	rm -rf $(FUZZ_BUILD)/seeds
	$(FUZZ_BUILD)/make-fuzz-seeds $(FUZZ_BUILD)/seeds
	fuzz/run-fuzzers $(abspath $(FUZZ_BUILD)) $(FUZZ_SECONDS)

# Windows: cross-built with MinGW-w64, tested under Wine. The programs land in
# $(WINDOWS_BUILD), such as $(WINDOWS_BUILD)/tarvik-report.exe.
WINDOWS_BUILD ?= build-windows
# Building needs the cross compiler alone; running the programs and their tests needs
# Wine and a virtual X server too.
WINDOWS_PACKAGES = g++-mingw-w64-x86-64-posix
WINDOWS_TEST_PACKAGES = wine64 wine xvfb xauth

deps-windows:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WINDOWS_PACKAGES)"

deps-windows-test:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WINDOWS_TEST_PACKAGES)"

windows: deps deps-windows
	@[ -f $(WINDOWS_BUILD)/build.ninja ] || cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
	@# A build configured before Wine was installed finds it now, for running its tests.
	@if command -v wine >/dev/null && grep -q '^TARVIK_WINE:.*NOTFOUND' $(WINDOWS_BUILD)/CMakeCache.txt; then \
	  cmake -U TARVIK_WINE $(WINDOWS_BUILD) >/dev/null; fi
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The window's tests draw on a virtual X server of their own (Wine's clipboard is the
# display's).
test-windows: build deps-windows-test windows
	JOBS=$(JOBS) xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" tools/test-windows.sh $(BUILD) $(WINDOWS_BUILD)

# make format: every C++ file git tracks, formatted in place as .clang-format says.
FORMAT_PACKAGES = clang-format-14

format:
	@$(MAKE) --no-print-directory deps PACKAGES="$(FORMAT_PACKAGES)"
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 -i

# The desktop program. `make run` starts the window; `make screenshot` draws it with the
# demo game's report under a virtual X server into docs/window.png.
SCREENSHOT_PACKAGES = xvfb xauth fonts-liberation
# The Windows pictures are drawn with Wine's own fonts and DejaVu Sans alone
# (win32/wine-screen.sh names the fontconfig set-up).
SCREENSHOT_WINDOWS_PACKAGES = xvfb xauth xdotool xclip imagemagick fonts-wine fonts-dejavu-core
SHOT_GAME = $(BUILD)/screenshot-game

.PHONY: run screenshot map-screenshot history-chart map-check deps-screenshot screenshot-windows

run: build
	$(BUILD)/tarvik

deps-screenshot:
	@$(MAKE) --no-print-directory deps PACKAGES="$(SCREENSHOT_PACKAGES)"

screenshot: build deps-screenshot
	rm -rf $(SHOT_GAME)
	$(BUILD)/make-demo-game $(SHOT_GAME)
	mkdir -p docs
	QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" \
	  $(BUILD)/tarvik --screenshot $(SHOT_GAME)/SAVE/DEMO01.SAV docs/window.png

# The packages. `make package` writes dist/tarvik_VERSION_amd64.deb (CPack on the install
# rules of $(PACKAGE_BUILD), cmake/packaging.cmake) and dist/tarvik-VERSION-windows-x64.zip
# (from the MinGW-w64 build, packaging/windows-zip.sh); `make test-package` checks both
# (packaging/test-package.sh), and that a second `make package` in another folder gives
# the same bytes. dpkg-dev and file compute the package's dependencies.
#
# The Debian package's programs are built as Debian builds a package: in a folder of their
# own, configured with dpkg-buildflags' flags (every hardening feature). The time of the
# last commit stands for every time the packages hold (SOURCE_DATE_EPOCH, for the whole
# build: rcc embeds the icons' times); CMakeLists.txt maps the source folder's path to ".".
DIST = dist
PACKAGE_BUILD ?= build-package
PACKAGE_PACKAGES = dpkg-dev file lintian man-db desktop-file-utils appstream zip unzip binutils
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)

.PHONY: deps-package package-build package test-package

deps-package:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGE_PACKAGES)"

package package-build test-package: export SOURCE_DATE_EPOCH := $(SOURCE_DATE_EPOCH)

package-build: deps deps-package
	@[ -n "$$SOURCE_DATE_EPOCH" ] || { echo "make package: no SOURCE_DATE_EPOCH (not a git clone? set it)" >&2; exit 1; }
	@# A build of another commit starts again: no time stamp of that commit stays behind.
	@[ "$$(cat $(PACKAGE_BUILD)/source-date-epoch 2>/dev/null)" = "$$SOURCE_DATE_EPOCH" ] || rm -rf $(PACKAGE_BUILD)
	@[ -f $(PACKAGE_BUILD)/build.ninja ] || { \
	  eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" && \
	  cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    "-DCMAKE_CXX_FLAGS=$$CPPFLAGS $$CXXFLAGS" "-DCMAKE_EXE_LINKER_FLAGS=$$LDFLAGS" \
	    -DTARVIK_BUILD_TESTS=OFF -DTARVIK_BUILD_TOOLS=OFF && \
	  echo "$$SOURCE_DATE_EPOCH" >$(PACKAGE_BUILD)/source-date-epoch; }
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)

package: package-build windows deps-package
	rm -f $(DIST)/tarvik_*_amd64.deb $(DIST)/tarvik-*-windows-x64.zip
	cd $(PACKAGE_BUILD) && cpack
	packaging/windows-zip.sh $(WINDOWS_BUILD) $(DIST)

test-package: build deps-windows-test package
	JOBS=$(JOBS) packaging/test-package.sh $(BUILD) $(WINDOWS_BUILD) $(DIST)

# The map window with the demo game's campaign map, drawn the same way into
# docs/campaign-map.png, and the picture of a campaign of 20 scenarios shaped as
# published ones, saved by tarvik-report --svg and rendered by rsvg-convert into
# docs/campaign-map-20.png.
MAP_SHOT_SEED = 3
map-screenshot: build deps-screenshot
	rm -rf $(SHOT_GAME) $(SHOT_GAME)-20
	$(BUILD)/make-demo-game $(SHOT_GAME)
	mkdir -p docs
	QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" \
	  $(BUILD)/tarvik --map-screenshot $(SHOT_GAME)/SAVE/DEMO01.SAV docs/campaign-map.png
	$(BUILD)/make-shaped-game $(SHOT_GAME)-20 $(MAP_SHOT_SEED) 20
	$(BUILD)/tarvik-report --campaign --svg $(SHOT_GAME)-20/map.svg $(SHOT_GAME)-20/SAVE/GAME01.SAV > /dev/null
	rsvg-convert $(SHOT_GAME)-20/map.svg -o docs/campaign-map-20.png

# The chart of a made-up campaign's story of 12 saves, as tarvik-report --history reads
# them, saved as docs/history-chart.svg and rendered by rsvg-convert into
# docs/history-chart.png.
history-chart: build
	rm -rf $(SHOT_GAME)-story
	mkdir -p docs
	$(BUILD)/make-history-chart $(SHOT_GAME)-story docs/history-chart.svg > /dev/null
	rsvg-convert docs/history-chart.svg -o docs/history-chart.png

# make map-check: the campaign map against Graphviz's dot, the field's reference for
# layered drawings, drawn with a mark for each outcome that ends the campaign and with
# two sinks, on 40 campaigns shaped as published ones (tools/compare-with-dot):
# crossings, turning per arrow, room, the picture's rules and the game's order on each
# box side; fails when the map does worse than dot with marks or breaks a rule.
map-check: build
	@$(MAKE) --no-print-directory deps PACKAGES="graphviz"
	tools/compare-with-dot $(BUILD)

# make screenshot-windows: tarvik.exe with the demo game's report, under Wine inside a
# Wine desktop on a virtual X server, into docs/window-windows.png, and its map window
# with the demo game's campaign map into docs/campaign-map-windows.png.
screenshot-windows: build deps-windows-test windows
	@$(MAKE) --no-print-directory deps PACKAGES="$(SCREENSHOT_WINDOWS_PACKAGES)"
	rm -rf $(SHOT_GAME)
	$(BUILD)/make-demo-game $(SHOT_GAME)
	mkdir -p docs
	win32/screenshot.sh $(WINDOWS_BUILD) $(SHOT_GAME)/SAVE/DEMO01.SAV docs/window-windows.png
	win32/map-screenshot.sh $(WINDOWS_BUILD) $(SHOT_GAME)/SAVE/DEMO01.SAV docs/campaign-map-windows.png
