// Root ignores folder permissions; tests that need them to hold act as nobody meanwhile.
#pragma once

#include <cstdlib>
#include <unistd.h>

namespace hyetra::test {

class Unprivileged {
public:
    Unprivileged() : dropped_(::geteuid() == 0 && ::seteuid(65534) == 0) {}
    ~Unprivileged()
    {
        if (dropped_ && ::seteuid(0) != 0)
            std::abort();
    }
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;

private:
    bool dropped_;
};

} // namespace hyetra::test
