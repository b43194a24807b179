# Where the installed show lives, in the places Debian gives games: the program and the tools
# that run in the user's folder under lib/games/ostrel (started by the launcher in games/, which
# is on PATH), the data and the default configuration under share/games/ostrel. Relative to the
# prefix, which the package sets to /usr.
set(OSTREL_INSTALL_PREFIX /usr)
set(OSTREL_INSTALL_COMMAND_DIR games)
set(OSTREL_INSTALL_PROGRAM_DIR lib/games/ostrel)
set(OSTREL_INSTALL_SHARED_DIR share/games/ostrel)
