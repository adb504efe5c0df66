#pragma once
// The OpenGL 3.3 core entry points and constants the GL device uses, loaded at
// run time through SDL into a table of our own.
#include <cstddef>
#include <cstdint>

namespace gfx::gl {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLfloat = float;
using GLchar = char;
using GLintptr = ptrdiff_t;
using GLsizeiptr = ptrdiff_t;
using GLuint64 = uint64_t;
using GLsync = struct GLsyncObject*;

// Constants.
enum : GLenum {
    NO_ERROR_ = 0,
    ZERO = 0,
    ONE = 1,
    POINTS = 0x0000,
    LINES = 0x0001,
    LINE_STRIP = 0x0003,
    TRIANGLES = 0x0004,
    TRIANGLE_STRIP = 0x0005,
    NEVER = 0x0200,
    SRC_COLOR = 0x0300,
    ONE_MINUS_SRC_COLOR = 0x0301,
    SRC_ALPHA = 0x0302,
    ONE_MINUS_SRC_ALPHA = 0x0303,
    DST_ALPHA = 0x0304,
    ONE_MINUS_DST_ALPHA = 0x0305,
    DST_COLOR = 0x0306,
    ONE_MINUS_DST_COLOR = 0x0307,
    SRC_ALPHA_SATURATE = 0x0308,
    CONSTANT_COLOR = 0x8001,
    ONE_MINUS_CONSTANT_COLOR = 0x8002,
    FUNC_ADD = 0x8006,
    FRONT = 0x0404,
    BACK = 0x0405,
    FRONT_AND_BACK = 0x0408,
    CULL_FACE = 0x0B44,
    DEPTH_TEST = 0x0B71,
    STENCIL_TEST = 0x0B90,
    BLEND = 0x0BE2,
    SCISSOR_TEST = 0x0C11,
    DEPTH_CLAMP = 0x864F,
    CW = 0x0900,
    CCW = 0x0901,
    LINE = 0x1B01,
    FILL = 0x1B02,
    KEEP = 0x1E00,
    REPLACE = 0x1E01,
    INCR = 0x1E02,
    DECR = 0x1E03,
    INVERT = 0x150A,
    INCR_WRAP = 0x8507,
    DECR_WRAP = 0x8508,
    TEXTURE_2D = 0x0DE1,
    TEXTURE_2D_MULTISAMPLE = 0x9100,
    TEXTURE0 = 0x84C0,
    TEXTURE_MAG_FILTER = 0x2800,
    TEXTURE_MIN_FILTER = 0x2801,
    TEXTURE_WRAP_S = 0x2802,
    TEXTURE_WRAP_T = 0x2803,
    TEXTURE_WRAP_R = 0x8072,
    TEXTURE_MIN_LOD = 0x813A,
    TEXTURE_MAX_LOD = 0x813B,
    TEXTURE_BASE_LEVEL = 0x813C,
    TEXTURE_MAX_LEVEL = 0x813D,
    TEXTURE_LOD_BIAS = 0x8501,
    TEXTURE_BORDER_COLOR = 0x1004,
    TEXTURE_MAX_ANISOTROPY = 0x84FE,
    TEXTURE_COMPARE_MODE = 0x884C,
    NEAREST = 0x2600,
    LINEAR = 0x2601,
    NEAREST_MIPMAP_NEAREST = 0x2700,
    LINEAR_MIPMAP_NEAREST = 0x2701,
    NEAREST_MIPMAP_LINEAR = 0x2702,
    LINEAR_MIPMAP_LINEAR = 0x2703,
    REPEAT = 0x2901,
    CLAMP_TO_EDGE = 0x812F,
    RED = 0x1903,
    RGB = 0x1907,
    RGBA = 0x1908,
    BGRA = 0x80E1,
    RGBA8 = 0x8058,
    RGB565 = 0x8D62,
    R16F = 0x822D,
    R32F = 0x822E,
    DEPTH24_STENCIL8 = 0x88F0,
    DEPTH_STENCIL = 0x84F9,
    UNSIGNED_INT_24_8 = 0x84FA,
    UNSIGNED_BYTE = 0x1401,
    UNSIGNED_SHORT_5_6_5 = 0x8363,
    HALF_FLOAT = 0x140B,
    FLOAT = 0x1406,
    UNPACK_ROW_LENGTH = 0x0CF2,
    UNPACK_ALIGNMENT = 0x0CF5,
    PACK_ROW_LENGTH = 0x0D02,
    PACK_ALIGNMENT = 0x0D05,
    ARRAY_BUFFER = 0x8892,
    ELEMENT_ARRAY_BUFFER = 0x8893,
    UNIFORM_BUFFER = 0x8A11,
    STREAM_DRAW = 0x88E0,
    STATIC_DRAW = 0x88E4,
    DYNAMIC_DRAW = 0x88E8,
    MAP_READ_BIT = 0x0001,
    MAP_WRITE_BIT = 0x0002,
    MAP_INVALIDATE_BUFFER_BIT = 0x0008,
    MAP_UNSYNCHRONIZED_BIT = 0x0020,
    VERTEX_SHADER = 0x8B31,
    FRAGMENT_SHADER = 0x8B30,
    COMPILE_STATUS = 0x8B81,
    LINK_STATUS = 0x8B82,
    INFO_LOG_LENGTH = 0x8B84,
    ACTIVE_UNIFORMS = 0x8B86,
    ACTIVE_ATTRIBUTES = 0x8B89,
    ACTIVE_UNIFORM_BLOCKS = 0x8A36,
    UNIFORM_BLOCK_INDEX = 0x8A3A,
    UNIFORM_OFFSET = 0x8A3B,
    UNIFORM_BLOCK_DATA_SIZE = 0x8A40,
    SAMPLER_2D = 0x8B5E,
    FRAMEBUFFER = 0x8D40,
    READ_FRAMEBUFFER = 0x8CA8,
    DRAW_FRAMEBUFFER = 0x8CA9,
    COLOR_ATTACHMENT0 = 0x8CE0,
    DEPTH_STENCIL_ATTACHMENT = 0x821A,
    FRAMEBUFFER_COMPLETE = 0x8CD5,
    COLOR = 0x1800,
    DEPTH_STENCIL_BUF = 0x84F9,
    COLOR_BUFFER_BIT = 0x4000,
    NONE = 0,
    BACK_LEFT = 0x0402,
    SYNC_GPU_COMMANDS_COMPLETE = 0x9117,
    SYNC_FLUSH_COMMANDS_BIT = 0x00000001,
    ALREADY_SIGNALED = 0x911A,
    TIMEOUT_EXPIRED = 0x911B,
    CONDITION_SATISFIED = 0x911C,
    WAIT_FAILED = 0x911D,
    DRAW_BUFFER = 0x0C01,
    MAX_TEXTURE_SIZE = 0x0D33,
    MAX_SAMPLES = 0x8D57,
    NUM_EXTENSIONS = 0x821D,
    EXTENSIONS = 0x1F03,
    VERSION = 0x1F02,
    RENDERER = 0x1F01,
};

#define LX_GL_FUNCTIONS(X)                                                                               \
    X(GLenum, GetError, ())                                                                              \
    X(const unsigned char*, GetString, (GLenum))                                                         \
    X(const unsigned char*, GetStringi, (GLenum, GLuint))                                                \
    X(void, GetIntegerv, (GLenum, GLint*))                                                               \
    X(void, Enable, (GLenum))                                                                            \
    X(void, Disable, (GLenum))                                                                           \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))                                                  \
    X(void, Scissor, (GLint, GLint, GLsizei, GLsizei))                                                   \
    X(void, DepthRange, (double, double))                                                                \
    X(void, ClearBufferfv, (GLenum, GLint, const GLfloat*))                                              \
    X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                            \
    X(void, Clear, (GLbitfield))                                                                         \
    X(void, ClearBufferfi, (GLenum, GLint, GLfloat, GLint))                                              \
    X(void, ColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                                     \
    X(void, DepthMask, (GLboolean))                                                                      \
    X(void, StencilMaskSeparate, (GLenum, GLuint))                                                       \
    X(void, BlendFuncSeparate, (GLenum, GLenum, GLenum, GLenum))                                         \
    X(void, BlendEquation, (GLenum))                                                                     \
    X(void, BlendColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                            \
    X(void, DepthFunc, (GLenum))                                                                         \
    X(void, StencilFuncSeparate, (GLenum, GLenum, GLint, GLuint))                                        \
    X(void, StencilOpSeparate, (GLenum, GLenum, GLenum, GLenum))                                         \
    X(void, CullFace, (GLenum))                                                                          \
    X(void, FrontFace, (GLenum))                                                                         \
    X(void, PolygonMode, (GLenum, GLenum))                                                               \
    X(void, GenBuffers, (GLsizei, GLuint*))                                                              \
    X(void, DeleteBuffers, (GLsizei, const GLuint*))                                                     \
    X(void, BindBuffer, (GLenum, GLuint))                                                                \
    X(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                                       \
    X(void, BufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*))                                  \
    X(void*, MapBufferRange, (GLenum, GLintptr, GLsizeiptr, GLbitfield))                                 \
    X(GLboolean, UnmapBuffer, (GLenum))                                                                  \
    X(void, BindBufferBase, (GLenum, GLuint, GLuint))                                                    \
    X(void, GenTextures, (GLsizei, GLuint*))                                                             \
    X(void, DeleteTextures, (GLsizei, const GLuint*))                                                    \
    X(void, BindTexture, (GLenum, GLuint))                                                               \
    X(void, ActiveTexture, (GLenum))                                                                     \
    X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))    \
    X(void, TexSubImage2D, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)) \
    X(void, TexImage2DMultisample, (GLenum, GLsizei, GLenum, GLsizei, GLsizei, GLboolean))               \
    X(void, CopyTexSubImage2D, (GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei))            \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                                      \
    X(void, PixelStorei, (GLenum, GLint))                                                                \
    X(void, GenSamplers, (GLsizei, GLuint*))                                                             \
    X(void, DeleteSamplers, (GLsizei, const GLuint*))                                                    \
    X(void, BindSampler, (GLuint, GLuint))                                                               \
    X(void, SamplerParameteri, (GLuint, GLenum, GLint))                                                  \
    X(void, SamplerParameterf, (GLuint, GLenum, GLfloat))                                                \
    X(void, SamplerParameterfv, (GLuint, GLenum, const GLfloat*))                                        \
    X(GLuint, CreateShader, (GLenum))                                                                    \
    X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))                         \
    X(void, CompileShader, (GLuint))                                                                     \
    X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                                       \
    X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                      \
    X(void, DeleteShader, (GLuint))                                                                      \
    X(GLuint, CreateProgram, ())                                                                         \
    X(void, AttachShader, (GLuint, GLuint))                                                              \
    X(void, LinkProgram, (GLuint))                                                                       \
    X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                                      \
    X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                     \
    X(void, DeleteProgram, (GLuint))                                                                     \
    X(void, UseProgram, (GLuint))                                                                        \
    X(void, GetActiveAttrib, (GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*))              \
    X(GLint, GetAttribLocation, (GLuint, const GLchar*))                                                 \
    X(void, GetActiveUniform, (GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*))             \
    X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                                \
    X(void, Uniform1i, (GLint, GLint))                                                                   \
    X(void, Uniform1f, (GLint, GLfloat))                                                                 \
    X(void, GetActiveUniformBlockName, (GLuint, GLuint, GLsizei, GLsizei*, GLchar*))                     \
    X(void, UniformBlockBinding, (GLuint, GLuint, GLuint))                                               \
    X(void, GetActiveUniformsiv, (GLuint, GLsizei, const GLuint*, GLenum, GLint*))                       \
    X(void, GetActiveUniformBlockiv, (GLuint, GLuint, GLenum, GLint*))                                   \
    X(void, GenVertexArrays, (GLsizei, GLuint*))                                                         \
    X(void, DeleteVertexArrays, (GLsizei, const GLuint*))                                                \
    X(void, BindVertexArray, (GLuint))                                                                   \
    X(void, EnableVertexAttribArray, (GLuint))                                                           \
    X(void, DisableVertexAttribArray, (GLuint))                                                          \
    X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))               \
    X(void, VertexAttribIPointer, (GLuint, GLint, GLenum, GLsizei, const void*))                         \
    X(void, DrawArrays, (GLenum, GLint, GLsizei))                                                        \
    X(void, GenFramebuffers, (GLsizei, GLuint*))                                                         \
    X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                                \
    X(void, BindFramebuffer, (GLenum, GLuint))                                                           \
    X(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))                               \
    X(GLenum, CheckFramebufferStatus, (GLenum))                                                          \
    X(void, DrawBuffers, (GLsizei, const GLenum*))                                                       \
    X(void, ReadBuffer, (GLenum))                                                                        \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                         \
    X(void, BlitFramebuffer, (GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum)) \
    X(void, Flush, ())                                                                                   \
    X(void, Finish, ())                                                                                  \
    X(GLsync, FenceSync, (GLenum, GLbitfield))                                                           \
    X(GLenum, ClientWaitSync, (GLsync, GLbitfield, GLuint64))                                            \
    X(void, DeleteSync, (GLsync))

struct Functions {
#define LX_GL_MEMBER(ret, name, args) ret(*name) args = nullptr;
    LX_GL_FUNCTIONS(LX_GL_MEMBER)
#undef LX_GL_MEMBER
    // Optional (OpenGL 4.4, or GL_ARB_clear_texture); null when the context
    // does not offer it.
    void (*ClearTexImage)(GLuint, GLint, GLenum, GLenum, const void*) = nullptr;
};

// Loads every entry point through the current SDL GL context; false (with the
// missing name) when one of the required ones is absent.
bool LoadFunctions(Functions* out, const char** missing);

}  // namespace gfx::gl
