# The two commands: `make run` opens the panel on a demo data root, `make test` runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RUNS ?= 20

.PHONY: all deps deps-test configure build programs run test lint bench bench-panel-cpu package package-test soak fuzz format clean windows windows-test windows-test-runs windows-panel

all: build

deps:
	@scripts/install-deps.sh

# GoogleTest and Google Benchmark are needed only for the tests and benchmarks.
deps-test:
	@scripts/install-deps.sh scripts/packages.txt scripts/packages-test.txt

# Configured once with Ninja (a build folder configured for another generator is set up again);
# TESTING=ON or OFF switches the tests and benchmarks, and a later `make test` switches them on.
# WARNINGS_AS_ERRORS=ON (CI) or OFF sets CMAKE_COMPILE_WARNING_AS_ERROR of the build folder;
# left empty, the folder keeps what it has (warnings, when new).
TESTING ?= OFF
WARNINGS_AS_ERRORS ?=
configure:
	@if [ -f $(BUILD_DIR)/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$$' $(BUILD_DIR)/CMakeCache.txt; then \
		rm -rf $(BUILD_DIR)/CMakeCache.txt $(BUILD_DIR)/CMakeFiles; fi
	@if [ ! -f $(BUILD_DIR)/CMakeCache.txt ]; then \
		cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$(TESTING) \
			$(if $(WARNINGS_AS_ERRORS),-DCMAKE_COMPILE_WARNING_AS_ERROR:BOOL=$(WARNINGS_AS_ERRORS)); \
	elif [ "$(TESTING)" = ON ] && ! grep -q '^BUILD_TESTING:BOOL=ON$$' $(BUILD_DIR)/CMakeCache.txt; then \
		cmake -S . -B $(BUILD_DIR) -DBUILD_TESTING=ON; fi
	@if [ -n "$(WARNINGS_AS_ERRORS)" ] && \
		! grep -qx 'CMAKE_COMPILE_WARNING_AS_ERROR:BOOL=$(WARNINGS_AS_ERRORS)' $(BUILD_DIR)/CMakeCache.txt; then \
		cmake -S . -B $(BUILD_DIR) -DCMAKE_COMPILE_WARNING_AS_ERROR:BOOL=$(WARNINGS_AS_ERRORS); fi

# Everything: the programs, the tests and the benchmarks.
build: deps-test
	@$(MAKE) --no-print-directory configure TESTING=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what is installed: the programs and their data.
programs: deps
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quiv_installed

# The tests and the programs, not the benchmarks.
test: deps-test
	@$(MAKE) --no-print-directory configure TESTING=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quiv_tests quiv_installed
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# clang-tidy with .clang-tidy over every source of ours, after a build. Not part of `test` nor
# of CI: see the README.
lint: build
	@scripts/install-deps.sh scripts/lint-packages.txt
	scripts/lint.sh $(BUILD_DIR) $(JOBS)

run: programs
	@scripts/run-panel.sh $(BUILD_DIR)

# Not part of `test`: the real panel under Xvfb, killed KILLS times (default 100) at random moments.
soak: build
	@scripts/install-deps.sh scripts/soak-packages.txt
	python3 scripts/soak.py --build $(BUILD_DIR) $(if $(KILLS),--kills $(KILLS))

# Not part of `test`: each libFuzzer target of fuzz/ for FUZZ_SECONDS (default 60), one after
# the other, built with clang, ASan and UBSan into a folder of its own (FUZZ_DIR). FUZZ_TARGETS
# picks some of them (fuzz_frames fuzz_receiver fuzz_db_args fuzz_ctl_args).
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz:
	@scripts/install-deps.sh scripts/packages.txt scripts/fuzz-packages.txt
	@if [ ! -f $(FUZZ_DIR)/CMakeCache.txt ]; then \
		cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
			-DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF -DQUIV_FUZZ=ON; fi
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target quiv_fuzzers
	scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

# Not part of `bench`: the whole panel's share of a core under Xvfb, connected to the simulator,
# beside a plain Qt window; DURATION seconds (default 60).
bench-panel-cpu: build
	@scripts/install-deps.sh scripts/bench-packages.txt
	bench/panel_cpu.sh $(BUILD_DIR) $(DURATION)

# The Debian package, in $(BUILD_DIR)/package, with the checks of its menu entry, its
# software-centre description and the package itself; package-test installs and runs it.
package: programs
	@scripts/install-deps.sh scripts/packages.txt packaging/packages.txt
	cd $(BUILD_DIR) && cpack -G DEB
	desktop-file-validate packaging/quiv16e.desktop packaging/quiv16e-read-only.desktop
	appstreamcli validate --no-net packaging/br.com.kor.quiv16e.metainfo.xml
	lintian --fail-on error,warning $(BUILD_DIR)/package/quiv16e_*.deb

package-test: package
	@scripts/package-test.sh $(BUILD_DIR)

format:
	@scripts/format.sh

# Windows: cross-built with MinGW-w64 against a Qt built once into ~/.cache/quiv16e (see README),
# packed as an NSIS installer; tested under Wine.
windows:
	@JOBS=$(JOBS) scripts/build-windows.sh

windows-test: build
	@JOBS=$(JOBS) scripts/test-windows.sh

# The real panel under Wine on Xvfb against the Linux simulator, after a Windows build.
# The Windows suite RUNS times in a row (20 unless told), after `make windows-test`.
windows-test-runs:
	@RUNS=$(RUNS) JOBS=$(JOBS) scripts/windows-test-runs.sh

windows-panel: build
	@scripts/windows-panel-check.sh

clean:
	rm -rf $(BUILD_DIR)
