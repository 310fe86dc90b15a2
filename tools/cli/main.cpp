#include <cstdio>

int main()
{
    std::fprintf(stderr, "quillon-cli: not built yet\n");
    return 1;
}
