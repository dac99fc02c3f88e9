# The two builds (native and win32) and their tests. Every target installs what is missing first
# (scripts/setup.sh), so these commands work on a fresh Debian 12 machine.
#   make build   both builds; deliverables into dist/
#   make test    every test: native, native with ASan/UBSan, win32 under Wine, end-to-end under Xvfb
#   make demo    build, then run the saver and report how it went
#   make bench   every benchmark, each figure beside its reference (long; not part of make test)
#   make fuzz    every fuzz target for FUZZ_SECONDS each (default 60)
#   make stress  start/stop the saver STRESS_RUNS times (default 200) and count how it ended
#   make soak    play a looping show for MINUTES (default 60) and sample memory and objects
#   make clean
SHELL := /bin/bash
JOBS ?= 8
CACHE ?= $(HOME)/.cache/showsaver
export SHOWSAVER_CACHE := $(CACHE)
XVFB := xvfb-run -a -s "-screen 0 1024x768x24"
WINE_RUN := $(CURDIR)/scripts/wine-run.sh

.PHONY: setup build test demo bench fuzz stress soak clean

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DSS_DIST= >/dev/null
	cmake --build build/native -j$(JOBS)
	cmake -S . -B build/win32 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
	  -DSS_MINGW_LIBS=$(CACHE)/mingw -DSS_DIST= >/dev/null
	cmake --build build/win32 -j$(JOBS)
	@mkdir -p dist
	cp build/win32/showsaver.scr dist/showsaver.scr
	@if [ -f build/native/tools/showpack/showpack ]; then cp build/native/tools/showpack/showpack dist/; fi
	@if [ -f build/win32/tools/showpack/showpack.exe ]; then cp build/win32/tools/showpack/showpack.exe dist/; fi
	@ls -l dist

# Runs every suite even when one fails, then fails if any did.
test: build
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DSS_SANITIZE=ON -DSS_DIST= >/dev/null
	cmake --build build/asan -j$(JOBS)
	@failed=""; \
	echo "== native tests"; ctest --test-dir build/native -j$(JOBS) --output-on-failure || failed="$$failed native"; \
	echo "== native tests with ASan/UBSan"; ctest --test-dir build/asan -j$(JOBS) --output-on-failure || failed="$$failed asan"; \
	echo "== win32 tests under Wine and Xvfb"; \
	$(XVFB) scripts/test-win32.sh build/win32 -j$(JOBS) --output-on-failure || failed="$$failed win32"; \
	echo "== the demo's run checks"; tests/demo/run-demo-check.sh dist || failed="$$failed demo"; \
	if [ -x tests/fuzz/run.sh ]; then echo "== fuzzing (short)"; tests/fuzz/run.sh || failed="$$failed fuzz"; fi; \
	if [ -n "$$failed" ]; then echo "make test: FAILED:$$failed"; exit 1; fi; \
	echo "make test: all suites passed"

# The demo show: built from examples/demo with showpack, played full screen under Wine in Xvfb for a
# few seconds; screenshots land in dist/demo/.
demo: build
	@scripts/run-demo.sh

bench: build
	@scripts/bench.sh

FUZZ_SECONDS ?= 60
fuzz: setup
	@tests/fuzz/run.sh $(FUZZ_SECONDS)

STRESS_RUNS ?= 200
stress: build
	@STRESS_RUNS=$(STRESS_RUNS) tests/stress/stress.sh

MINUTES ?= 60
soak: build
	@MINUTES=$(MINUTES) tests/stress/soak.sh

clean:
	rm -rf build dist
