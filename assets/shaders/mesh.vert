#version 330 core
// One instanced draw per shape and texture: where each copy stands and how it looks come
// with the instance. Lit per vertex: the faces are flat or gently rounded, and a software
// renderer pays for every instruction per pixel.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMatrix;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmissionLit;  // rgb emission, a: 1 when lit
uniform mat4 uViewProj;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec2 vUv;
// Light changes little and smoothly across a triangle of these meshes: it is interpolated
// in screen space, without a division per pixel for the perspective.
noperspective out vec3 vLight;  // reaching the vertex; a textured material multiplies it in
noperspective out vec3 vLit;    // the material's colour lit here: all a plain one needs
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
    vec3 light = vec3(1.0);
    if (iEmissionLit.a > 0.5) {
        vec3 n = normalize(iNormalMatrix * aNormal);
        light = uAmbient + uLightColor * max(dot(n, uToLight), 0.0);
    }
    vLight = light;
    vLit = iColor.rgb * light + iEmissionLit.rgb;
    // Mesh uv (0, 0) is the picture's bottom-left; textures are stored top row first.
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = iColor;
    vEmission = iEmissionLit.rgb;
    gl_Position = uViewProj * iModel * vec4(aPosition, 1.0);
}
