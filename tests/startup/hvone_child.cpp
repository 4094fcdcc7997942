// A copy of the program reduced to its guard: hvone_child check|hold MUTEX MESSAGE.
// check: prints "another" and ends through the guard's quit request (exit code 0), or prints "first"
//        and ends with 3.
// hold:  arms the guard, prints "armed" and runs until it is killed.
#include "USingleInstance.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    qv::ThvTrasOneInstComp guard;
    guard.SetMutex(QString::fromUtf8(argv[2]));
    guard.SetMessage(QString::fromUtf8(argv[3]));
    guard.Loaded();
    if (std::strcmp(argv[1], "check") == 0) {
        if (!guard.AnotherInstance()) {
            std::puts("first");
            return 3;
        }
        std::puts("another");
        std::fflush(stdout);
        return app.exec();
    }
    std::puts(guard.Armed() ? "armed" : "not armed");
    std::fflush(stdout);
    return app.exec();
}
