// The verbs of zkbd-tool that belong to skins and packages. Each takes the
// arguments from its verb on (argv[0] is the verb) and returns the exit status.
#pragma once

int RunHashCommand(int argc, char** argv);
int RunZpkCommand(int argc, char** argv);
int RunSkinCommand(int argc, char** argv);

// skin sub-commands
int RunSkinBuild(int argc, char** argv);
int RunSkinCheck(int argc, char** argv);
int RunSkinInfo(int argc, char** argv);
