# The two commands: `make run` opens the panel on a demo data root, `make test` runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test bench soak format clean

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

# Not part of `test`: the real panel under Xvfb, killed KILLS times (default 100) at random moments.
soak: build
	@scripts/install-deps.sh scripts/soak-packages.txt
	python3 scripts/soak.py --build $(BUILD_DIR) $(if $(KILLS),--kills $(KILLS))

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
