#version 330 core
// One instanced draw per shape and texture: where each copy stands and how it looks come
// with the instance.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMatrix;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmissionLit;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vEmissionLit;
void main() {
    vNormal = iNormalMatrix * aNormal;
    // Mesh uv (0, 0) is the picture's bottom-left; textures are stored top row first.
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = iColor;
    vEmissionLit = iEmissionLit;
    gl_Position = uViewProj * iModel * vec4(aPosition, 1.0);
}
