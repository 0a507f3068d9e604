// OpenGL entry points. Desktop builds link libGL, which exports every core function; a phone
// build swaps this for the GLES 3 header.
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
