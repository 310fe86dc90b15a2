#include <cstdio>

int main()
{
    std::fprintf(stderr, "qxsim: not built yet\n");
    return 1;
}
