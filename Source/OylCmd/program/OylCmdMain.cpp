// The console program's entry.
#include <OylCmd/OylCmd.h>

int main(int argc, char** argv)
{
    return RynCommand::runOylCmd(argc, argv);
}
