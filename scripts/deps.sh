# Sourced by scripts/run and scripts/test: installs the Debian packages the
# build needs. As root it runs apt-get; otherwise it prints the line to run.
QM_PACKAGES="cmake g++ make qt6-base-dev qt6-qpa-plugins libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libpng-dev fonts-dejavu-core xvfb xauth dpkg-dev file openbox xdotool git"
QM_PACKAGES_EXTRA="${QM_PACKAGES_EXTRA:-}"

qm_missing_packages() {
    local missing=""
    for p in $QM_PACKAGES $QM_PACKAGES_EXTRA; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    echo "$missing"
}

qm_install_deps() {
    local missing
    missing=$(qm_missing_packages)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" = 0 ]; then
        echo "Installing:$missing"
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null || {
            echo "apt-get could not install:$missing" >&2; return 1; }
    else
        echo "Missing packages. Run as root:" >&2
        echo "  apt-get update && apt-get install -y$missing" >&2
        return 1
    fi
}
