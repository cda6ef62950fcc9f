// velto: the door program. The kit does the work; presentation.cpp is the door's own job.
#include "door/presentation.h"
#include "kit/core/door_main.h"

int main(int argc, char** argv) { return quiv::DoorMain(velto::Presentation, argc, argv); }
