# The two ways in: `make run` starts the exercise, `make test` builds and runs every test.
# Each target first installs from Debian's packages what it needs and is missing, and nothing more:
# running needs a compiler, Qt and the fonts; the tests, the benchmark and the package add their own.

BUILD := build
JOBS ?= $(shell nproc)

# What building and running the program need from Debian 12.
RUN_PACKAGES := cmake g++ make qt6-base-dev qt6-qpa-plugins libxcb1-dev fonts-dejavu-core fonts-dejavu-extra
# What the tests add: GoogleTest, a private X server with window managers (openbox; xfwm4, whose
# settings daemon needs the session bus; mutter, whose settings are in dconf; fluxbox; icewm) and the tools that
# drive them from outside, Wayland compositors (weston, mutter) with Qt's Wayland plugin, the
# accessibility bus, the Orca screen reader with speech-dispatcher, strace, and the tools that
# check installed files and the package.
TEST_PACKAGES := libgtest-dev \
                 xvfb xauth openbox xfwm4 fluxbox icewm xdotool x11-utils imagemagick wmctrl python3-xlib \
                 weston xwayland mutter dconf-gsettings-backend libglib2.0-bin qt6-wayland \
                 dbus at-spi2-core python3-gi python3-pyatspi orca speech-dispatcher \
                 desktop-file-utils appstream dpkg-dev file lintian strace
# The benchmark watches the program through the X server with a small xcb client of its own.
BENCH_PACKAGES := xvfb xauth openbox x11-utils
# The Debian package: CPack finds the dependencies with dpkg-shlibdeps; lintian checks it.
PACKAGE_PACKAGES := dpkg-dev file lintian
SCREENSHOT_PACKAGES := xvfb xauth openbox xdotool x11-utils python3-xlib
# The Windows build: the mingw-w64 cross compiler, and what fetching and building Qt for Windows
# from Debian's source package needs (windows/build-qt).
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix ninja-build dpkg-dev xz-utils python3 git
# Its tests: the core's tests cross-built with GoogleTest from its source, and the .exe, all under
# Wine, on a private X server with a window manager; Pillow draws the expected texts.
WINDOWS_TEST_PACKAGES := googletest wine wine64 fonts-wine xvfb xauth openbox xdotool x11-utils imagemagick wmctrl \
                         python3-xlib python3-pil
# The browser build: Debian's emscripten; fonttools with brotli cuts the window's faces to its
# texts as WOFF2; git archives the source for the zip.
WEB_PACKAGES := emscripten ninja-build python3 python3-fonttools python3-brotli git
# Its tests and benchmark: Debian's Chromium, headless, and Firefox ESR, each on an Xvfb of its
# own, driven by puppeteer-core from npm (web/package.json, for which Node.js and npm are needed);
# WebKitGTK's MiniBrowser through its WebDriver (selenium-webdriver from npm); Orca with Firefox
# under Xvfb with openbox, the session and accessibility buses and speech-dispatcher, as the
# desktop's screen reader test has them; git lists the sources the zip's copy must hold; unzip
# unpacks the SCORM package for its test and xmllint checks its manifest.
WEB_TEST_PACKAGES := chromium firefox-esr webkit2gtk-driver xvfb xauth openbox xdotool x11-utils python3-xlib \
                     dbus at-spi2-core python3-gi python3-pyatspi orca speech-dispatcher git unzip libxml2-utils

# Installs whichever of the packages in $(1) are missing: as root directly, otherwise with sudo;
# without either it names them and the command to run, and fails.
define need
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then sudo=""; \
	  elif command -v sudo >/dev/null; then sudo=sudo; \
	  else \
	    echo "These Debian packages are missing:$$missing" >&2; \
	    echo "Install them as root with:" >&2; \
	    echo "  apt-get install --no-install-recommends$$missing" >&2; \
	    exit 1; \
	  fi; \
	  echo "Installing from Debian's packages:$$missing"; \
	  $$sudo apt-get -o DPkg::Lock::Timeout=600 update -q && \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends $$missing; \
	fi
endef

.PHONY: run test build check-asan bench fuzz package screenshots mutation \
        windows test-windows web host-tools test-web serve-web bench-web \
        deps-run deps-test deps-bench deps-package deps-screenshots deps-windows deps-test-windows \
        deps-web deps-test-web deps-node deps-npm

# Each build folder is made by one of the presets in CMakePresets.json, with that preset's options
# only: default (build/: the program and, wherever their dependencies are found, its tests), asan
# (build-asan/), bench (build-bench/), windows (build-windows/), web (build-web/).
run: build
	$(BUILD)/app/lorvante

build: deps-run
	cmake --preset default >/dev/null
	cmake --build --preset default -j$(JOBS)

# The tests are built wherever their dependencies are found: with them installed first, the same
# preset finds them. No test built is an error.
test: deps-test build
	ctest --preset default -j$(JOBS)

# Every test again, in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
check-asan: deps-run deps-test
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j$(JOBS)
	ctest --preset asan -j$(JOBS)

# The Windows program, cross-built against a static Qt for Windows that windows/build-qt builds
# once into a cache outside the tree; the build-time tools come from the native build. A build
# folder made against another Qt is made anew, as CMake reads the toolchain only once.
WINDOWS_BUILD := build-windows
windows: deps-windows build
	qt=$$(windows/build-qt) && \
	{ grep -qx "LORVANTE_QT_PREFIX:PATH=$$qt" $(WINDOWS_BUILD)/CMakeCache.txt 2>/dev/null || rm -rf $(WINDOWS_BUILD); } && \
	LORVANTE_WINDOWS_QT=$$qt cmake --preset windows >/dev/null
	cmake --build --preset windows -j$(JOBS)

# The Windows program and the core's tests, run under Wine.
test-windows: deps-test-windows windows
	cmake --build --preset windows-tests -j$(JOBS)
	ctest --test-dir $(WINDOWS_BUILD)/windows --output-on-failure -j$(JOBS)

# The browser build, cross-built with Debian's emscripten; the build-time tools (markgen, icongen)
# come from the native build, of which nothing else is needed. Debian's emscripten comes with its
# libraries built in a frozen cache: EM_CACHE stays unset. Its JavaScript tools find acorn among
# Debian's node modules; binaryen takes as many cores as asked. A build folder made with another
# toolchain (the canvas build's Qt) is made anew, as CMake reads the toolchain only once.
WEB_BUILD := build-web
WEB_ENV := env -u EM_CACHE NODE_PATH=/usr/share/nodejs BINARYEN_CORES=$(JOBS)
web: deps-web host-tools
	grep -q '^CMAKE_TOOLCHAIN_FILE.*/Emscripten.cmake$$' $(WEB_BUILD)/CMakeCache.txt 2>/dev/null || rm -rf $(WEB_BUILD)
	$(WEB_ENV) cmake --preset web >/dev/null
	$(WEB_ENV) cmake --build --preset web -j$(JOBS)

host-tools: deps-run
	cmake --preset default >/dev/null
	cmake --build --preset default -j$(JOBS) --target markgen icongen

# The zip opened; the page in Chromium (headless), Firefox ESR and WebKitGTK (each under an Xvfb of
# its own), served from 127.0.0.1 or opened from a disk; Orca with Firefox. The test tools come
# from npm as web/package-lock.json has them, and never download a browser or a driver.
WEB_NODE_TOOLS := cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
test-web: deps-test-web web
	$(WEB_NODE_TOOLS)
	/usr/bin/python3 -B web/tests/zip_test.py $(wildcard $(WEB_BUILD)/lorvante-*-web.zip)
	LORVANTE_WEB_BUILD=$(abspath $(WEB_BUILD)) node --test web/tests/chromium.test.mjs web/tests/scorm.test.mjs \
	  web/tests/firefox.test.mjs web/tests/webkit.test.mjs
	/usr/bin/python3 -B web/tests/orca_firefox.py $(abspath $(WEB_BUILD))

# The page on http://127.0.0.1:8080/ for trying it out (WEB_PORT=… for another port).
serve-web: deps-node web
	node web/serve.mjs $(wildcard $(WEB_BUILD)/lorvante-*-web) $(or $(WEB_PORT),8080)

# The page against its static floor, made from it, side by side in headless Chromium (web/bench.mjs).
bench-web: deps-test-web web
	$(WEB_NODE_TOOLS)
	LORVANTE_WEB_BUILD=$(abspath $(WEB_BUILD)) node web/bench.mjs

# Start-up, memory and idleness of the real program against a bare Qt window.
bench: deps-bench
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j$(JOBS)
	bench/run build-bench

# The model-based random test of the window, with many more sequences than in `make test`, from a
# new seed each time unless LORVANTE_FUZZ_SEED is given (LORVANTE_FUZZ_SEQUENCES, _EVENTS: how many).
fuzz: deps-test build
	@seed=$${LORVANTE_FUZZ_SEED:-$$(date +%s)}; \
	echo "window_fuzz from seed $$seed"; \
	LORVANTE_FUZZ_SEED=$$seed LORVANTE_FUZZ_SEQUENCES=$${LORVANTE_FUZZ_SEQUENCES:-200} \
	  ctest --preset default -R window_fuzz

# The faults of tests/mutation/mutants planted one at a time in a copy of the tree, every test run
# on each, twice; it lists the ones no test caught.
mutation: deps-test
	tests/mutation/run

# A Debian package of the program, in $(BUILD).
package: deps-package build
	cd $(BUILD) && cpack -G DEB

# The README's pictures of the window, taken from the real program.
screenshots: deps-screenshots build
	/usr/bin/python3 tests/e2e/screenshots.py $(BUILD)/app/lorvante doc

deps-run:
	$(call need,$(RUN_PACKAGES))
deps-test:
	$(call need,$(RUN_PACKAGES) $(TEST_PACKAGES))
deps-bench:
	$(call need,$(RUN_PACKAGES) $(BENCH_PACKAGES))
deps-package:
	$(call need,$(RUN_PACKAGES) $(PACKAGE_PACKAGES))
deps-screenshots:
	$(call need,$(RUN_PACKAGES) $(SCREENSHOT_PACKAGES))
deps-windows:
	$(call need,$(RUN_PACKAGES) $(WINDOWS_PACKAGES))
deps-test-windows:
	$(call need,$(RUN_PACKAGES) $(WINDOWS_PACKAGES) $(WINDOWS_TEST_PACKAGES))
deps-web:
	$(call need,$(RUN_PACKAGES) $(WEB_PACKAGES))
# Node.js and npm from Debian where the machine has no npm of its own (a Node.js from elsewhere
# brings its npm, and Debian's npm would not go with it).
deps-test-web: deps-web deps-node
	$(call need,$(WEB_TEST_PACKAGES))
deps-node:
	@command -v npm >/dev/null || $(MAKE) --no-print-directory deps-npm
deps-npm:
	$(call need,nodejs npm)
