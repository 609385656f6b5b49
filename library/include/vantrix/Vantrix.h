// Vantrix: a real-time particle system for immediate-mode OpenGL programs.
#ifndef VANTRIX_VANTRIX_H
#define VANTRIX_VANTRIX_H

#include "Attachment.h"
#include "ChargePoint.h"
#include "ColorNode.h"
#include "Constants.h"
#include "Effect.h"
#include "Emitter.h"
#include "ForceLink.h"
#include "GravityPoint.h"
#include "ParticleInstance.h"
#include "PathNode.h"
#include "WorkerThreads.h"

#endif
