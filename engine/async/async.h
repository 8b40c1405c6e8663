#pragma once
// Frame-loop tasks: Task, the waits, cancellation, frame routines and the scheduler.
#include "engine/async/cancellation.h"
#include "engine/async/routine.h"
#include "engine/async/scheduler.h"
#include "engine/async/task.h"
#include "engine/async/waits.h"
