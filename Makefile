# The two commands: `make run` opens the panel on a demo data root, `make test` runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test bench format clean windows windows-test windows-panel

all: build

deps:
	@scripts/install-deps.sh

# Configured once with Ninja; a build folder configured for another generator is set up again.
build: deps
	@if [ -f $(BUILD_DIR)/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$$' $(BUILD_DIR)/CMakeCache.txt; then \
		rm -rf $(BUILD_DIR)/CMakeCache.txt $(BUILD_DIR)/CMakeFiles; fi
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

run: build
	@scripts/run-panel.sh $(BUILD_DIR)

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Windows: cross-built with MinGW-w64 against a Qt built once into ~/.cache/quiv16e (see README),
# packed as an NSIS installer; tested under Wine.
windows:
	@JOBS=$(JOBS) scripts/build-windows.sh

windows-test: build
	@JOBS=$(JOBS) scripts/test-windows.sh

# The real panel under Wine on Xvfb against the Linux simulator, after a Windows build.
windows-panel: build
	@scripts/windows-panel-check.sh

clean:
	rm -rf $(BUILD_DIR)
