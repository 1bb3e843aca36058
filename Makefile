# The two ways in: `make run` starts the exercise, `make test` builds and runs every test.
# Both first install from Debian's packages whatever the build and the tests need and is missing.

BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

# What the program, its tests and its benchmark need from Debian 12.
PACKAGES := cmake g++ make pkg-config libgtest-dev \
            qt6-base-dev qt6-qpa-plugins libgl-dev libxcb1-dev \
            fonts-dejavu-core fonts-dejavu-extra \
            xvfb xauth openbox xdotool x11-utils imagemagick wmctrl \
            dbus at-spi2-core python3-gi python3-pyatspi \
            desktop-file-utils appstream dpkg-dev file strace

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: run test deps build check-asan bench fuzz package screenshots

run: build
	$(BUILD)/app/lorvante

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Every test again, in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
check-asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLORVANTE_SANITIZE=ON

# Start-up, memory and idleness of the real program against a bare Qt window.
bench: build
	bench/run $(BUILD)

# The model-based random test of the window, with many more sequences than in `make test`, from a
# new seed each time unless LORVANTE_FUZZ_SEED is given (LORVANTE_FUZZ_SEQUENCES, _EVENTS: how many).
fuzz: build
	@seed=$${LORVANTE_FUZZ_SEED:-$$(date +%s)}; \
	echo "window_fuzz from seed $$seed"; \
	cd $(BUILD) && LORVANTE_FUZZ_SEED=$$seed LORVANTE_FUZZ_SEQUENCES=$${LORVANTE_FUZZ_SEQUENCES:-200} \
	  ctest -R window_fuzz --output-on-failure

# A Debian package of the program, in $(BUILD).
package: build
	cd $(BUILD) && cpack -G DEB

# The README's pictures of the window, taken from the real program.
screenshots: build
	/usr/bin/python3 tests/e2e/screenshots.py $(BUILD)/app/lorvante doc

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing from Debian's packages:$$missing"; \
	  $(SUDO) apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi
