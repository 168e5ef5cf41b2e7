# The two commands a newcomer needs: `make run` and `make test`.
# Both install what is missing from Debian, configure and build; nothing else is required.

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# Paths relative to the checkout, so that several checkouts share the compiler cache.
export CCACHE_BASEDIR := $(CURDIR)

# Debian packages the build, the tests and the screenshots need.
PACKAGES := cmake g++ make ccache pkg-config \
	qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl1-mesa-dev qt6-translations-l10n \
	libquazip1-qt6-dev libcurl4-openssl-dev libpoppler-qt6-dev libhpdf-dev libssl-dev zlib1g-dev gpgv gnupg \
	fonts-dejavu-core fonts-liberation \
	xvfb xauth x11-utils xdotool python3 sqlite3 poppler-utils imagemagick locales \
	dpkg-dev desktop-file-utils zip unzip

.PHONY: all deps build run test clean screenshots bench package

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j$(JOBS)

# Starts the suite on the default installation (created and seeded on first start).
run: build
	$(BUILD_DIR)/bin/zulctl init
	@if [ -x $(BUILD_DIR)/bin/ZUL ]; then \
	  if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "No display: starting the suite under Xvfb"; \
	    xvfb-run -a -s "-screen 0 1280x800x24" $(BUILD_DIR)/bin/ZUL; \
	  else $(BUILD_DIR)/bin/ZUL; fi; \
	elif [ -x $(BUILD_DIR)/bin/ZIV ]; then $(BUILD_DIR)/bin/ZIV; fi

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)

# The Debian package zul_<version>_<arch>.deb in $(BUILD_DIR) (install it with apt install ./zul_*.deb).
package: build
	cd $(BUILD_DIR) && cpack --config CPackConfig.cmake

screenshots: build
	scripts/screenshots.sh $(BUILD_DIR)
	scripts/print_samples.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
