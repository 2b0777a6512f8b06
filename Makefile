# Front door for building, running and testing VEK. See README.md.
JOBS        ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_TARGET_SECONDS ?=
SEEDS       ?= 1-300
FORMS       ?=
CMAKE_FLAGS ?=

.PHONY: all setup build profile-counts release-config run test test-orders bench fuzz golden-update difftest clean install install-update install-built

all: build

setup:
	@bash scripts/setup.sh

# The release build is optimised with the run counts of a training run
# (scripts/profile_training.sh) of a build that counts; PGO=0 builds it
# without them. Without PGO= on the command line, a configured release folder
# keeps the choice it was made with, so that a later make does not rebuild it.
ifeq ($(origin PGO),undefined)
  ifneq ($(wildcard build/release/CMakeCache.txt),)
    PGO := $(if $(shell grep -s '^VEK_PROFILE:STRING=use$$' build/release/CMakeCache.txt),1,0)
  else
    PGO := 1
  endif
endif
PROFILE_DIR = $(CURDIR)/build/profile-counts
ifeq ($(PGO),1)
RELEASE_PROFILE = -DVEK_PROFILE=use -DVEK_PROFILE_DIR=$(PROFILE_DIR)
else
RELEASE_PROFILE = -DVEK_PROFILE=
endif
# The release build makes the programs; its tests and benchmarks are built
# only when named (make bench).
RELEASE_OPTIONS = $(RELEASE_PROFILE) -DVEK_BUILD_TESTS=OFF

build/release/build.ninja: | setup
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release $(RELEASE_OPTIONS) $(CMAKE_FLAGS)

build/profile/build.ninja: | setup
	cmake -S . -B build/profile -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEK_PROFILE=generate \
	  -DVEK_PROFILE_DIR=$(PROFILE_DIR) -DVEK_BUILD_TESTS=OFF $(CMAKE_FLAGS)

# The counts come from the current sources: the training build is brought up
# to date and run again whenever the release build is.
profile-counts: setup build/profile/build.ninja
	cmake --build build/profile -j $(JOBS) --target vekstage vekspeedprogram vek_bios_images
	bash scripts/profile_training.sh build/profile/bin $(PROFILE_DIR)

build/asan/build.ninja: | setup
	cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEK_SANITIZE=ON $(CMAKE_FLAGS)

build/fuzz/build.ninja: | setup
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEK_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)

# The release build's folder, configured for the counts or without them.
release-config: setup build/release/build.ninja $(if $(filter 1,$(PGO)),profile-counts)
	cmake -S . -B build/release $(RELEASE_OPTIONS) > /dev/null

build: release-config
	cmake --build build/release -j $(JOBS)

run: build
	@bash scripts/run.sh build/release

# Unit tests run in a shuffled order: the seed comes from VEK_TEST_SEED (1..99999)
# or from the clock, and is printed so that a failing order can be repeated.
test: setup build/asan/build.ninja
	cmake --build build/asan -j $(JOBS)
	@seed=$${VEK_TEST_SEED:-$$(( $$(date +%s) % 99999 + 1 ))}; echo "test seed: $$seed"; \
	  cd build/asan && GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$$seed ctest --output-on-failure -j $(JOBS) || \
	  { echo "test seed: $$seed (repeat the order with VEK_TEST_SEED=$$seed make test)"; exit 1; }

# Every unit-test executable in ten shuffled orders in a row (one process
# each), from seed VEK_TEST_SEED (default 1) on; then the signal tests,
# SIGNAL_RUNS times each, all at once.
SIGNAL_RUNS ?= 16
test-orders: setup build/asan/build.ninja
	cmake --build build/asan -j $(JOBS)
	@status=0; bash scripts/shuffle_tests.sh build/asan $${VEK_TEST_SEED:-1} 10 $(JOBS) || status=1; \
	  bash scripts/repeat_signal_tests.sh build/asan $(SIGNAL_RUNS) || status=1; exit $$status

# Rewrites the expected output of every golden test from the current stage tool.
golden-update: setup build/asan/build.ninja
	cmake --build build/asan -j $(JOBS)
	cd build/asan && VEK_GOLDEN_UPDATE=1 ctest -L "golden|programs" -j $(JOBS)

bench: release-config
	cmake --build build/release -j $(JOBS) --target benchmarks
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

fuzz: setup build/fuzz/build.ninja
	cmake --build build/fuzz -j $(JOBS) --target fuzzers
	@bash scripts/fuzz.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGET_SECONDS)

# Random programs run by VEK on both processors and by avr-gcc in simavr (tools/difftest):
# the first difference of each failure, then `N passed, M failed`. Failing programs are kept
# in build/difftest/failures for tools/difftest/reduce.py.
difftest: release-config
	cmake --build build/release -j $(JOBS) --target vekstage
	python3 tools/difftest/difftest.py --vekstage build/release/bin/vekstage --seeds $(SEEDS) --jobs $(JOBS) \
	  --known tools/difftest/known_failures.txt --cache build/difftest/oracle --keep build/difftest/failures \
	  $(if $(FORMS),--forms $(FORMS))

# Installs the programs of a build with their language module, target files, tips
# and guide into $(PREFIX)/lib/vek, where they find each other, and links the
# programs from $(PREFIX)/bin so that they run from PATH. install brings a build
# that is there up to date (only what changed is built: no set-up check and no
# training run, so that `sudo make install` right after `make` only copies), and
# makes the whole build first when there is none.
# install-built takes the build in BUILD_DIR as it is (the tests install the ASan
# build this way).
PREFIX    ?= /usr/local
BUILD_DIR ?= build/release
install: $(if $(wildcard $(BUILD_DIR)/build.ninja),install-update,build)
	@$(MAKE) --no-print-directory install-built

install-update:
	cmake --build $(BUILD_DIR) -j $(JOBS)

install-built:
	install -d $(DESTDIR)$(PREFIX)/bin $(DESTDIR)$(PREFIX)/lib/vek/lib $(DESTDIR)$(PREFIX)/lib/vek/bios
	install -m 644 $(BUILD_DIR)/bin/vek-english.so $(BUILD_DIR)/bin/Lib.dir $(BUILD_DIR)/bin/default.h \
	  $(DESTDIR)$(PREFIX)/lib/vek/
	install -m 644 $(BUILD_DIR)/bin/lib/*.lib $(DESTDIR)$(PREFIX)/lib/vek/lib/
	install -m 644 $(BUILD_DIR)/bin/bios/* $(DESTDIR)$(PREFIX)/lib/vek/bios/
	@if [ -f $(BUILD_DIR)/bin/vek.tip ]; then install -m 644 $(BUILD_DIR)/bin/vek.tip $(DESTDIR)$(PREFIX)/lib/vek/; fi
	@if [ -d $(BUILD_DIR)/bin/docs ]; then \
	  install -d $(DESTDIR)$(PREFIX)/lib/vek/docs && cp -R $(BUILD_DIR)/bin/docs/. $(DESTDIR)$(PREFIX)/lib/vek/docs/; \
	fi
	@for program in vekstage vek; do \
	  if [ -x $(BUILD_DIR)/bin/$$program ]; then \
	    install -m 755 $(BUILD_DIR)/bin/$$program $(DESTDIR)$(PREFIX)/lib/vek/ && \
	    ln -sfn ../lib/vek/$$program $(DESTDIR)$(PREFIX)/bin/$$program && \
	    echo "installed $(PREFIX)/bin/$$program"; \
	  fi; \
	done

clean:
	rm -rf build
