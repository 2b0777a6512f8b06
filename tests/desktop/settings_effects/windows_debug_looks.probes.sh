# The windows group's programs and probes.
# shellcheck disable=SC2154 # tables comes from run.sh
. "$tables/windows.probes.sh"
