/*
 * Passes the command-line arguments, without the program name, to RunMeshTool and exits with its
 * status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "MeshTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunMeshTool(args, std::cout, std::cerr);
}
