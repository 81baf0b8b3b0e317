# Set-up, build and test on a Debian machine. `make test` and `make demo` install what is
# missing (apt-get, as root or through sudo), configure, build and run.

BUILD ?= build
DEMO ?= $(BUILD)/demo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build needs.
PACKAGES = cmake g++ ninja-build libgtest-dev libcli11-dev

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build test demo clean deps-windows windows test-windows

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

# Windows: cross-built with MinGW-w64, tested under Wine. The programs land in
# $(WINDOWS_BUILD), such as $(WINDOWS_BUILD)/tarvik-report.exe.
WINDOWS_BUILD ?= build-windows
WINDOWS_PACKAGES = g++-mingw-w64-x86-64-posix wine64 wine

deps-windows:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WINDOWS_PACKAGES)"

windows: deps deps-windows
	@[ -f $(WINDOWS_BUILD)/build.ninja ] || cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

test-windows: build windows
	JOBS=$(JOBS) tools/test-windows.sh $(BUILD) $(WINDOWS_BUILD)
