// The renderer's shaders, written in the common subset of GLSL 3.30 and GLSL ES 3.00; the loader
// puts the right #version line in front. TONEMAP 1 programs write screen values (the Low path);
// TONEMAP 0 programs write linear light into the half-float target that kToneMapFragment reads.
#pragma once

namespace np::shaders {

// The filmic curve of tone_curve.hpp; keep the numbers the same. Put in front of the fragment
// shaders that use it.
inline constexpr const char* kToneCurve = R"(
vec3 filmic(vec3 x) {
  x = max(x, vec3(0.0));
  return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
// The light that the curve turns into the linear screen value y.
vec3 inverseFilmic(vec3 y) {
  y = clamp(y, 0.0, 0.999);
  vec3 a = 2.43 * y - 2.51, b = 0.59 * y - 0.03, c = 0.14 * y;
  return max((-b - sqrt(max(b * b - 4.0 * a * c, 0.0))) / (2.0 * a), 0.0);
}
)";

// Put in front of the vertex shaders that draw meshes. SKINNED 1 programs deform the bind-pose
// mesh by the draw's bone matrices (the three top rows of each, bind pose to the renderer's space).
inline constexpr const char* kSkinning = R"(
#if SKINNED
layout(location = 9) in vec4 aBones;
layout(location = 10) in vec4 aWeights;
uniform vec4 uBones[BONE_ROWS];
// Moves a vertex by the blend of its bones, blended row by row: no matrices built per vertex.
// The weights come normalized; a vertex with none (all zero) stays where it is.
void skin(inout vec3 p, inout vec3 n) {
  ivec4 i = ivec4(aBones) * 3;
  vec4 w = aWeights;
  vec4 r0 = uBones[i.x] * w.x + uBones[i.y] * w.y + uBones[i.z] * w.z + uBones[i.w] * w.w;
  vec4 r1 = uBones[i.x + 1] * w.x + uBones[i.y + 1] * w.y + uBones[i.z + 1] * w.z + uBones[i.w + 1] * w.w;
  vec4 r2 = uBones[i.x + 2] * w.x + uBones[i.y + 2] * w.y + uBones[i.z + 2] * w.z + uBones[i.w + 2] * w.w;
  float none = 1.0 - dot(w, vec4(1.0));
  r0.x += none;
  r1.y += none;
  r2.z += none;
  vec4 p1 = vec4(p, 1.0);
  p = vec3(dot(r0, p1), dot(r1, p1), dot(r2, p1));
  n = vec3(dot(r0.xyz, n), dot(r1.xyz, n), dot(r2.xyz, n));
}
#endif
)";

// Skinning works in mesh space, so it must run before the model matrix; SKINNED programs need
// kSkinning in front, where skin() is defined. The normal is divided by each axis's squared scale
// and then multiplied by the matrix, which leaves one over the scale: with x scaled by 2, a normal
// x of 1 becomes 1 / 4 * 2 = 0.5. The 1e-12 floor prevents a division by zero on a flattened axis.
// vNormal is not unit length here; kLitFragment normalizes it. The light indices are flat because
// an interpolated index would name the wrong light.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aLights;
layout(location = 8) in vec4 aAmbient;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
uniform vec4 uUvST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
#if SHADOWS > 0
out vec4 vShadow;
#endif
flat out vec4 vLights;
flat out vec3 vAmbient;
void main() {
  vLights = aLights;
  vAmbient = aAmbient.rgb;
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec3 pos = aPos;
  vec3 normal = aNormal;
#if SKINNED
  skin(pos, normal);
#endif
  vec4 world = model * vec4(pos, 1.0);
  vWorld = world.xyz;
  // The inverse transpose of a rotation-and-scale matrix, without inverting: M * S^-2.
  mat3 m3 = mat3(model);
  vec3 scale2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
  vNormal = m3 * (normal / max(scale2, vec3(1e-12)));
  vUv = aUv * uUvST.xy + uUvST.zw;
#if SHADOWS > 0
  vShadow = uShadowViewProj * world;
#endif
  gl_Position = uViewProj * world;
}
)";

// The loop stops at the first index that is negative or not below uLightCount, so an object's
// lights must be packed to the front of vLights: (3, -1, 5, -1) lights it with 3 only. Falloff
// reaches exactly zero at the range, so culling there leaves no edge; at half range r2 is 0.25 and
// att is 0.9375 * 0.9375 / 7.25, about 0.12. The 0.0008 taken off the shadow depth keeps surfaces
// from shading themselves, and points outside the map count as lit. Fog mixes light, so it comes
// before the tone curve. Additive output is multiplied by alpha here, with 1.0 written as its
// alpha.
inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
#if SHADOWS > 0
in vec4 vShadow;
#endif
flat in vec4 vLights;  // indices of the lights that reach this object, -1 for none
flat in vec3 vAmbient;  // the ambient light of the object's region
out vec4 oColor;
uniform sampler2D uTex;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uMode;        // 0 opaque, 1 cutout, 2 transparent, 3 additive
uniform float uCutoff;
uniform float uSmooth;
uniform int uUnlit;
uniform int uUseFog;
uniform vec3 uEye;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz position, w type (0 directional, 1 point, 2 spot)
uniform vec4 uLightDir[8];    // xyz direction the light points
uniform vec4 uLightColor[8];  // rgb colour times intensity (linear), w range
uniform vec4 uLightCone[8];   // x cos(outer half angle), y cos(inner half angle)
uniform int uShadowIndex;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform int uFogMode;         // 0 off, 1 linear, 2 exponential (squared or not)
uniform vec2 uFogRange;       // linear: start, end
uniform vec2 uFogExp;         // exponential: exp(-(x * d + y * d * d))
uniform vec3 uFogColor;       // as light
uniform float uExposure;      // exposure times brightness (TONEMAP 1)
uniform vec3 uUnlitLight;     // unlit: the light that shows the material's colour

// Gamma 2.0 instead of the sRGB curve: a square and a square root cost a fraction of pow() on
// phones and software rasterizers, and look the same in a dark house.
vec3 toLinear(vec3 c) { return c * c; }

// SHADOWS is 0 (none this frame), 1 (one tap) or 2 (four taps): a software rasterizer runs every
// branch of a shader, so the kinds are separate programs rather than conditions.
#if SHADOWS > 0
float shadowAt(vec4 sc) {
  vec3 p = sc.xyz / sc.w * 0.5 + 0.5;
  float z = p.z - 0.0008;
#if SHADOWS == 1
  float s = texture(uShadowMap, vec3(p.xy, z));
#else
  float s = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-0.75, -0.75) * uShadowTexel, z)) +
                    texture(uShadowMap, vec3(p.xy + vec2(0.75, -0.75) * uShadowTexel, z)) +
                    texture(uShadowMap, vec3(p.xy + vec2(-0.75, 0.75) * uShadowTexel, z)) +
                    texture(uShadowMap, vec3(p.xy + vec2(0.75, 0.75) * uShadowTexel, z)));
#endif
  bool outside = sc.w <= 0.0 || any(lessThanEqual(p.xy, vec2(0.0))) || any(greaterThanEqual(p.xy, vec2(1.0))) || p.z >= 1.0;
  return outside ? 1.0 : s;
}
#endif

void main() {
  vec4 tex = texture(uTex, vUv);
  vec4 base = vec4(toLinear(tex.rgb * uColor.rgb), tex.a * uColor.a);
#ifdef CUTOUT
  // Only the cut-out variant may discard: discarding turns off early depth tests everywhere.
  if (base.a < uCutoff) discard;
#endif
  vec3 color;
  if (uUnlit == 1) {
    // The light that shows the material's colour as authored (exact for white textures).
    color = toLinear(tex.rgb) * uUnlitLight;
  } else {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye - vWorld);
    float shininess = exp2(uSmooth * 10.0 + 1.0);
    color = vAmbient * base.rgb;
#if SHADOWS > 0
    // Looked up once, outside the loop, where it would cost every light.
    float shadow = mix(1.0, shadowAt(vShadow), uShadowStrength);
#else
    float shadow = 1.0;
#endif
    for (int k = 0; k < 4; ++k) {
      int i = int(vLights[k]);
      if (i < 0 || i >= uLightCount) break;
      vec3 L;
      float att = 1.0;
      if (uLightPos[i].w == 0.0) {
        L = -uLightDir[i].xyz;
      } else {
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist2 = max(dot(d, d), 1e-8);
        L = d * inversesqrt(dist2);
        float r2 = dist2 / (uLightColor[i].w * uLightColor[i].w);
        float window = clamp(1.0 - r2 * r2, 0.0, 1.0);
        att = window * window / (1.0 + 25.0 * r2);
        if (uLightPos[i].w == 2.0) att *= smoothstep(uLightCone[i].x, uLightCone[i].y, dot(-L, uLightDir[i].xyz));
      }
      float ndl = dot(n, L);
      if (ndl <= 0.0 || att <= 0.0) continue;
      float sh = i == uShadowIndex ? shadow : 1.0;
      vec3 h = normalize(L + v);
      // Schlick's stand-in for pow(x, shininess): one division instead of exp and log.
      float x = max(dot(n, h), 0.0);
      float specular = x / (shininess - shininess * x + x) * uSmooth;
      color += uLightColor[i].rgb * (att * sh * ndl) * (base.rgb + vec3(specular));
    }
  }
  color += uEmission;
  if (uUseFog == 1 && uFogMode > 0) {
    float dist = length(uEye - vWorld);
    float linear = clamp((uFogRange.y - dist) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    float f = uFogMode == 1 ? linear : exp(-(uFogExp.x * dist + uFogExp.y * dist * dist));
    color = mix(uFogColor, color, f);
  }
#if TONEMAP
  color = sqrt(filmic(color * uExposure));
#endif
  oColor = uMode == 3 ? vec4(color * base.a, 1.0) : vec4(color, base.a);
}
)";

// Must place vertices exactly as kLitVertex does, skinning first and then the model matrix, or the
// depth would not match the mesh that is seen. The attribute locations agree with that shader too,
// so the same vertex layout serves both; a change to the numbering has to be made in both.
// uViewProj is the matrix of whichever view the depth is drawn from. The zero normal is there only
// because skin() takes one to modify, and its result is dropped.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec3 pos = aPos;
#if SKINNED
  vec3 normal = vec3(0.0);
  skin(pos, normal);
#endif
  vec4 world = model * vec4(pos, 1.0);
  gl_Position = uViewProj * world;
}
)";

// The depth comes from the rasterizer, as the shader writes no gl_FragDepth; the white output is a
// constant that carries no information. With no texture read and no discard, early depth tests
// remain possible, and neither kToneCurve nor any varying from the vertex shader is needed.
inline constexpr const char* kDepthFragment = R"(
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// Interface and particles: positions already final, colour times texture.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// There is no model matrix, so aPos must already be the corner's world position, which also makes
// it comparable with uEye. Fog is worked out per corner and interpolated, cheaper than per pixel.
// vFog is the share of the particle's own colour that remains: with a linear range of 10 to 30 and
// a distance of 25 it is (30 - 25) / 20 = 0.25. The 1e-4 floor avoids dividing by zero when start
// and end are equal. The formula matches the one in kLitFragment; change both together, or
// particles will fade differently from the surfaces around them.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform int uFogMode;
uniform vec2 uFogRange;
uniform vec2 uFogExp;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
  vUv = aUv;
  vColor = aColor;
  float dist = length(uEye - aPos);
  float linear = clamp((uFogRange.y - dist) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
  vFog = uFogMode == 0 ? 1.0 : uFogMode == 1 ? linear : exp(-(uFogExp.x * dist + uFogExp.y * dist * dist));
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// An additive particle fades to black in fog rather than to the fog colour, since adding that
// colour would brighten the picture; at vFog 0 it adds nothing. In TONEMAP 0 programs the steps of
// kToneMapFragment are undone in reverse order: the square undoes its square root, inverseFilmic
// its curve, and uInvSceneExposure its exposure. A screen value of 0.5 becomes 0.25, then about
// 0.17 of light before the exposure factor. These programs need kToneCurve in front. The match is
// exact for an opaque particle; a translucent one is blended as light, before the curve.
inline constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vFog;
out vec4 oColor;
uniform sampler2D uTex;
uniform int uAdditive;
uniform vec3 uFogColor;  // screen colour
uniform float uInvSceneExposure;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  vec3 rgb = uAdditive == 1 ? c.rgb * c.a * vFog : mix(uFogColor, c.rgb, vFog);
#if !TONEMAP
  // Authored as screen colours: drawn into the light target as the light that shows them so.
  rgb = inverseFilmic(rgb * rgb) * uInvSceneExposure;
#endif
  oColor = uAdditive == 1 ? vec4(rgb, 1.0) : vec4(rgb, c.a);
}
)";

// The tone-mapping pass: one triangle over the screen, reading the light target (stretched when
// the 3D is drawn at a lower scale).
inline constexpr const char* kScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Exposure, curve and square root follow the order at the end of kLitFragment's TONEMAP 1 branch,
// so both paths give the same screen value for the same light; keep them in step. Light times
// exposure of 1.0 becomes about 0.80 through the curve and 0.90 after the root. Without STRETCH
// the pixel's window coordinate is used directly as the texel index, so the output must start at
// the origin and be no larger than the light target: a fetch beyond its edge is undefined.
inline constexpr const char* kToneMapFragment = R"(
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uLight;
uniform float uExposure;
void main() {
#if STRETCH
  vec3 light = texture(uLight, vUv).rgb;
#else
  // Same size: one texel a pixel, without filtering (a good part of the pass's cost in software).
  vec3 light = texelFetch(uLight, ivec2(gl_FragCoord.xy), 0).rgb;
#endif
  oColor = vec4(sqrt(filmic(light * uExposure)), 1.0);
}
)";

// The colour goes out without curve or exposure, so the target must already hold screen values,
// not light. The test at -1e5 sits far from the marker of -1e6, so interpolation rounding cannot
// cross it, and ordinary or repeating uvs stay well above it. All three corners of a plain
// triangle must carry the marker; a mix would interpolate across the threshold and show texture in
// part of it. Plain shapes can therefore share a draw with textured ones without a texture change.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
// A plain colour's vertices carry uv -1e6 (UiDrawList::kPlainUv): white, whatever texture is bound.
void main() { oColor = (vUv.x < -1e5 ? vec4(1.0) : texture(uTex, vUv)) * vColor; }
)";

}  // namespace np::shaders
