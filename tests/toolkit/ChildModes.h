// The programs this test program becomes when started with --child=<mode>.
#pragma once

int RunChildMode(const char* mode, int argc, char** argv);
