// The reference for the editor's start-up and memory: a C++ program that only
// prints one line.
#include <iostream>

int main() { std::cout << "one line" << std::endl; }
