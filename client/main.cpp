/*
 * Registers the bundled resources, then runs the whole client through RunClient.
 */
#include "ClientStartup.h"

#include <QtGlobal>

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(resources);
    return RunClient(argc, argv);
}
