// velto: the door program. The kit does the work; presentation.cpp is the door's own job.
#include <quiv/quiv.h>

#include "presentation.h"

int main(int argc, char** argv) { return quiv::Door::Run(argc, argv, velto::Presentation); }
