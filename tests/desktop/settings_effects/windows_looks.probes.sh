# The windows group's programs and probes.
. "$tables/windows.probes.sh"
