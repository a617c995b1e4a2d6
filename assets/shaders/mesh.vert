#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vNormal = uNormalMatrix * aNormal;
    // Mesh uv (0, 0) is the picture's bottom-left; textures are stored top row first.
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    gl_Position = uViewProj * uModel * vec4(aPosition, 1.0);
}
