# The two commands of the README: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
WEB_DIST := dist/apps/reader-wrapper

.PHONY: all setup web native build run test test-native test-web clean

all: build

setup:
	@scripts/setup.sh

web: setup
	npm run build:web --silent

native: web
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

build: native

# Starts the local platform and the program built with the development values pointing at it.
run: build
	@scripts/run-dev.sh

test: build
	@scripts/test-all.sh

clean:
	rm -rf $(BUILD_DIR) dist
