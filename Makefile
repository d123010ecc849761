# Developer entry points. `make test` is what CI runs (with sanitizers, see .ci/run).
BUILD_DIR ?= build
SANITIZE ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run bench fuzz clean

all: build

deps:
	./scripts/install-deps.sh

configure:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DVANTREL_SANITIZE="$(SANITIZE)"

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: deps build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

run: build
	./scripts/run-demo.sh $(BUILD_DIR)

bench:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)

fuzz:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVANTREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS) --target fuzz-all
	./scripts/run-fuzz.sh build-fuzz

clean:
	rm -rf $(BUILD_DIR) build-bench build-fuzz
