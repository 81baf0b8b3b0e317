# Set-up, build and test on a Debian machine. `make test` and `make demo` install what is
# missing (apt-get, as root or through sudo), configure, build and run.

BUILD ?= build
DEMO ?= $(BUILD)/demo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build needs.
PACKAGES = cmake g++ ninja-build libgtest-dev libcli11-dev qt6-base-dev

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build test demo clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -q && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	rm -rf $(DEMO)
	$(BUILD)/make-demo-game $(DEMO)
	$(BUILD)/tarvik-report --name --nation --overstr --killed $(DEMO)/SAVE/DEMO01.SAV

clean:
	rm -rf $(BUILD)

# The desktop program. `make run` starts the window; `make screenshot` draws it with the
# demo game's report under a virtual X server into docs/window.png.
SCREENSHOT_PACKAGES = xvfb xauth fonts-liberation
SHOT_GAME = $(BUILD)/screenshot-game

.PHONY: run screenshot deps-screenshot

run: build
	$(BUILD)/tarvik

deps-screenshot:
	@missing=$$(for p in $(SCREENSHOT_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -q && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi

screenshot: build deps-screenshot
	rm -rf $(SHOT_GAME)
	$(BUILD)/make-demo-game $(SHOT_GAME)
	mkdir -p docs
	QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" \
	  $(BUILD)/tarvik --screenshot $(SHOT_GAME)/SAVE/DEMO01.SAV docs/window.png
