# Thin wrapper around CMake: the program builds in build/, the sanitized test build in build/test/.
BUILD_DIR := build
TEST_DIR := build/test
JOBS ?= $(shell nproc)

.PHONY: all run test clean

all:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DADDRESSBOOK_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: all
	./$(BUILD_DIR)/bin/addressbook

test:
	cmake -S . -B $(TEST_DIR) -G Ninja -DADDRESSBOOK_SANITIZE=ON -DADDRESSBOOK_BENCH=OFF
	cmake --build $(TEST_DIR) -j $(JOBS)
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
