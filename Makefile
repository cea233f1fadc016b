# The two commands of the README: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
WEB_DIST := dist/apps/reader-wrapper

.PHONY: all setup web native build run test test-native test-web update-screens clean

all: build

setup:
	@scripts/setup.sh

# The web bundle carries the local platform's development values (the build values' defaults)
# unless QM_RELEASE=1 asks for a release build, which must then name its API origin and identity
# provider (QM_API_ORIGIN, QM_AUTHORITY) or the build stops.
WEB_MODE := $(if $(filter 1 true yes,$(QM_RELEASE)),production,development)

web: setup
	QM_WEB_MODE=$(WEB_MODE) npm run build:web --silent

# A development build checks the local platform's HTTPS update endpoint, trusts its test
# authority and verifies updates with the test key pair (scripts/make-update-keys.sh); a release
# build trusts the system's authorities only and takes QM_API_HOST and QM_UPDATER_PUBKEY from
# CMAKE_ARGS.
UPDATE_KEYS := $(CURDIR)/tests/platform/.updater
ifeq ($(WEB_MODE),development)
UPDATER_ARGS = -DQM_API_HOST=127.0.0.1:4330 -DQM_UPDATER_PUBKEY=$$(scripts/make-update-keys.sh --pubkey) \
	-DQM_UPDATER_EXTRA_CA=$(UPDATE_KEYS)/tls/ca.pem
else
UPDATER_ARGS = -DQM_UPDATER_EXTRA_CA=
endif

native: web
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(UPDATER_ARGS) $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

build: native

# Starts the local platform and the program built with the development values pointing at it.
run: build
	@scripts/run-dev.sh

test: build
	@scripts/test-all.sh

# Replaces the screen suite's baselines with captures of the program as it is built now.
update-screens: build
	@scripts/update-screens.sh

clean:
	rm -rf $(BUILD_DIR) dist
