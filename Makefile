# Thin wrapper around CMake: the program builds in build/, the sanitized test build in build/test/,
# the fast loop's Release build of the unit and session tests in build/check/.
BUILD_DIR := build
TEST_DIR := build/test
CHECK_DIR := build/check
BENCH_DIR := build/bench
BENCH_STATIC_DIR := build/bench-static
TIDY_DIR := build/tidy
FUZZ_DIR := build/fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
# Where make install puts the program, and the staging root in front of it (packagers).
PREFIX ?= /usr/local
DESTDIR ?=
# A shell leaves ~ alone after PREFIX= (dash, or bash in a word that is not a name=value), so
# a PREFIX that starts with ~/ means the home folder here.
override PREFIX := $(patsubst ~/%,$(HOME)/%,$(patsubst ~,$(HOME),$(PREFIX)))
# BENCH_QUICK=1: every bench program and script once, at its shortest, to see that it still runs.
BENCH_QUICK ?=
# Further CMake settings for every build, e.g. CMAKE_OPTIONS=-DADDRESSBOOK_WERROR=ON in CI.
CMAKE_OPTIONS ?=

# The tree's own C++ sources; build output is never among them.
SOURCE_DIRS := app bench commands console dbfile exchange files fuzz model sync tests text
SOURCES = $(shell find $(SOURCE_DIRS) -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

# What a fresh Debian or Ubuntu machine lacks is installed first (tools/packages.txt).
PACKAGES := tools/install_packages.sh

.PHONY: all run install package screens test test-steps check check-steps clean format format-check tidy bench fuzz

# Runs the target $(1)-steps and prints its wall time at the end, whether it passed or not.
define timed
	@start=$$(date +%s%N); $(MAKE) --no-print-directory $(1)-steps; status=$$?; \
	  tenths=$$(( ($$(date +%s%N) - start) / 100000000 )); \
	  result=passed; [ $$status = 0 ] || result=FAILED; \
	  echo "make $(1): $$result in $$((tenths / 10)).$$((tenths % 10)) s wall time"; exit $$status
endef

all:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DADDRESSBOOK_TESTS=OFF -DADDRESSBOOK_BENCH=OFF $(CMAKE_OPTIONS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run:
	$(PACKAGES) build
	$(MAKE) all
	./$(BUILD_DIR)/bin/addressbook

# The program as make builds it, stripped, with its data, manual page and documents:
# $(DESTDIR)$(PREFIX)/bin/addressbook and so on.
install: all
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD_DIR) --prefix '$(PREFIX)' --strip

# The Debian package of what make install puts in place, built first:
# $(BUILD_DIR)/addressbook_<version>_<architecture>.deb. Its files carry the time of the last
# commit, so that one commit gives the same bytes.
package:
	$(PACKAGES) build package
	$(MAKE) all
	cd $(BUILD_DIR) && cpack -G DEB

# The README's pictures, doc/screens/menu.svg and list.svg: the program's menu and a page of
# its list, drawn from the program running under tmux. A test compares them with what the
# program draws now, so after a change to either screen, run this and commit the pictures.
screens:
	$(PACKAGES) build test
	$(MAKE) all
	tools/readme_screens.sh $(BUILD_DIR)/bin/addressbook doc/screens

# The whole test loop, its wall time printed at the end.
test:
	$(call timed,test)

test-steps:
	$(PACKAGES) build test
	cmake -S . -B $(TEST_DIR) -G Ninja -DADDRESSBOOK_SANITIZE=ON \
	  -DADDRESSBOOK_BENCH=OFF $(CMAKE_OPTIONS)
	tools/narrow.sh cmake --build $(TEST_DIR) -j $(JOBS)
	tests/run_ctest.sh $(TEST_DIR) --output-on-failure -j $(JOBS)

# The fast loop while changing code: the unit and session tests alone, built for speed without
# sanitizers in a folder of their own, its wall time printed at the end.
check:
	$(call timed,check)

check-steps:
	$(PACKAGES) build test
	cmake -S . -B $(CHECK_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DADDRESSBOOK_BENCH=OFF $(CMAKE_OPTIONS) >/dev/null
	tools/narrow.sh cmake --build $(CHECK_DIR) -j $(JOBS) --target addressbook_unit_tests \
	  addressbook_session_tests
	tests/run_ctest.sh $(CHECK_DIR) -L '^(unit|session)$$' --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)

# Rewrites every source in the repository's style (.clang-format).
format:
	clang-format -i $(SOURCES)

# Fails when a source is not in the repository's style; changes nothing.
format-check:
	clang-format --dry-run -Werror $(SOURCES)

# clang-tidy with the repository's .clang-tidy over every source the build compiles, fuzz
# targets included (configured with clang, never built); fails on any finding.
tidy:
	cmake -S . -B $(TIDY_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DADDRESSBOOK_FUZZ=ON \
	  -DADDRESSBOOK_TESTS=ON -DADDRESSBOOK_BENCH=ON >/dev/null
	@# The header filter is given here as well, with absolute paths: the compilation database
	@# names headers by absolute path, which a filter starting at the folder name never matches.
	run-clang-tidy -p $(TIDY_DIR) -quiet -j $(JOBS) \
	  -header-filter='$(CURDIR)/(text|console|model|files|dbfile|exchange|sync|commands|app)/' \
	  '$(CURDIR)/($(shell echo $(SOURCE_DIRS) | tr ' ' '|'))/' 2>&1 | \
	  sed 's/\x1b\[[0-9;]*m//g' | grep -vE '^[0-9]+ warnings? generated\.$$' | tee $(TIDY_DIR)/tidy.log
	@if grep -qE ': (warning|error):' $(TIDY_DIR)/tidy.log; then \
	  echo "clang-tidy: $$(grep -E ': (warning|error):' $(TIDY_DIR)/tidy.log | sort -u | wc -l)" \
	    "findings, listed in $(TIDY_DIR)/tidy.log"; exit 1; fi
	@echo "clang-tidy: no findings"

# The benchmarks, built for speed (Release), each run in turn; bench/*_bench.sh scripts and the
# whole-process terminal figures get the program built alongside. The figures put the program
# beside its static build and a bare curses menu; BENCH_AGAINST=<binary> measures the keys of
# another build beside it, in the same run.
bench:
	$(PACKAGES) build bench
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DADDRESSBOOK_TESTS=OFF \
	  -DADDRESSBOOK_BENCH=ON $(CMAKE_OPTIONS)
	cmake --build $(BENCH_DIR) -j $(JOBS)
	cmake -S . -B $(BENCH_STATIC_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DADDRESSBOOK_TESTS=OFF \
	  -DADDRESSBOOK_BENCH=OFF -DADDRESSBOOK_STATIC=ON $(CMAKE_OPTIONS)
	cmake --build $(BENCH_STATIC_DIR) -j $(JOBS) --target addressbook
	@set -e; for source in bench/*_bench.cpp; do \
	  name=$$(basename "$$source" .cpp); echo "== $$name"; \
	  ./$(BENCH_DIR)/bin/$$name $(if $(BENCH_QUICK),--benchmark_min_time=0.001); done
	@set -e; for script in bench/*_bench.sh; do [ -e "$$script" ] || continue; \
	  echo "== $$script"; bash "$$script" ./$(BENCH_DIR)/bin/addressbook $(if $(BENCH_QUICK),--quick); \
	done
	@echo "== bench/terminal_figures.py"
	python3 bench/terminal_figures.py ./$(BENCH_DIR)/bin/addressbook \
	  --also ./$(BENCH_STATIC_DIR)/bin/addressbook --baseline ./$(BENCH_DIR)/bin/bare_menu \
	  $(if $(BENCH_AGAINST),--against $(BENCH_AGAINST)) $(if $(BENCH_QUICK),--runs 1)

# Every libFuzzer target for FUZZ_SECONDS each (clang): it starts from the seeds in fuzz/corpus/
# and keeps what it finds in build/fuzz/corpus/.
fuzz:
	$(PACKAGES) build fuzz
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DADDRESSBOOK_FUZZ=ON \
	  -DADDRESSBOOK_TESTS=OFF -DADDRESSBOOK_BENCH=OFF $(CMAKE_OPTIONS)
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	@# Absolute paths: a target may change its current folder.
	@set -e; for source in fuzz/*_fuzz.cpp; do \
	  name=$$(basename "$$source" .cpp); corpus=$(abspath $(FUZZ_DIR))/corpus/$$name; \
	  mkdir -p "$$corpus"; echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  $(abspath $(FUZZ_DIR))/bin/$$name -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=1024 \
	    "$$corpus" $(CURDIR)/fuzz/corpus/$$name; done
