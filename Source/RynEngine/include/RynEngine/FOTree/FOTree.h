#pragma once

// The FO tree class is declared beside its document base.
#include <RynEngine/FOTree/FODocument.h>
